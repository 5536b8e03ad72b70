/*
 * Holds the user agreement and the privacy policy as complete HTML documents in constant strings.
 * The header's extern declarations give these const pointers external linkage; without the include
 * they would be private to this source.
 */
#include "devserver/StaticPages.h"

namespace devserver {

const char* const kUserAgreementHtml = R"html(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>用户协议</title></head>
<body>
<h1>用户协议（本地测试服务器）</h1>
<p>这是开发和测试用的本地游戏服务器，不是正式运营的服务。</p>
<p>本服务器上的水滴、水果、牛奶、红包和现金余额都只是测试数据，没有任何实际价值，不能提现，也不会发放任何实物或奖金。</p>
<p>测试数据可能随时被清空或修改，恕不另行通知。</p>
<p>使用本服务器即表示您了解以上内容。</p>
</body>
</html>
)html";

// The raw literal ends only at the html delimiter, so quotes in the markup need no escaping.
const char* const kPrivacyPolicyHtml = R"html(<!DOCTYPE html>
<html lang="zh-CN">
<head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1"><title>隐私政策</title></head>
<body>
<h1>隐私政策（本地测试服务器）</h1>
<p>本服务器只在运行它的电脑上保存数据，不会把任何信息发送给第三方。</p>
<p>保存的内容包括：设备标识、游戏进度、测试用的收货地址和推送令牌，仅用于让游戏客户端正常运行。</p>
<p>删除服务器的数据库文件即可删除全部数据。</p>
</body>
</html>
)html";

}  // namespace devserver
