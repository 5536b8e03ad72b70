// orchard-proto run as a program, its output checked by the OpenSSL-only test server code.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/client/server/EnvelopeTestServer.h"
#include "tests/support/TempFolder.h"

namespace {

// The settings file and the helper get the same two keys; without that, neither side could read or
// verify the other's output.
constexpr const char* kSignKey = "s1gns1gns1gns1gns1gns1gns1gns1g0";
constexpr const char* kAesKey = "0123456789abcdef0123456789abcdef";

struct Result {
    // Stays -1 when there is no normal exit, which matches none of the statuses the tests expect.
    int status = -1;
    std::string out;
    std::string err;
};

// GoogleTest builds a new fixture for each test, so every test has its own folder and settings
// file. Members are constructed before the constructor body runs, which is why the body can
// already write into the folder.
class ProtoTool : public ::testing::Test {
protected:
    ProtoTool() : helper(kSignKey, kAesKey) {
        Write("settings.json", std::string(R"({"SERVER_URL":"https://example.test/dev","SERVER_TIME_URL":)") +
                                   R"("https://example.test/dev/v1/now","SIGN_KEY":")" + kSignKey + R"(","AES_KEY":")" +
                                   kAesKey + R"("})");
    }

    std::string Path(const std::string& name) const { return (folder.Path() / name).string(); }

    void Write(const std::string& name, const std::string& text) const {
        // The temporary stream closes at the end of this statement, so the file is complete before
        // a program is started on it.
        std::ofstream(Path(name), std::ios::binary) << text;
    }

    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream text;
        // For a file that cannot be opened this inserts nothing, and the result is an empty
        // string.
        text << in.rdbuf();
        return text.str();
    }

    // Goes through the shell with files as standard streams. The arguments are not quoted here, so
    // the shell splits them: "sign --t 1700000000" arrives as three words, and a test must quote
    // whatever has to stay together. Each call overwrites in, out and err, but the Result holds
    // copies, so earlier results stay valid.
    Result Run(const std::string& arguments, const std::string& input, const std::string& settings = "settings.json") {
        Write("in", input);
        std::string command = std::string(ORCHARD_PROTO_PATH) + " " + arguments + " --settings '" + Path(settings) +
                              "' < '" + Path("in") + "' > '" + Path("out") + "' 2> '" + Path("err") + "'";
        int raw = std::system(command.c_str());
        // std::system returns a wait status, not the exit code, so the code has to be extracted.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("out"), Read("err")};
    }

    // The arguments exactly as given: no --settings added.
    Result RunAsGiven(const std::string& arguments, const std::string& input) {
        Write("in", input);
        std::string command = std::string(ORCHARD_PROTO_PATH) + " " + arguments + " < '" + Path("in") + "' > '" +
                              Path("out") + "' 2> '" + Path("err") + "'";
        int raw = std::system(command.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Read("out"), Read("err")};
    }

    // Encrypts the payload but takes the signature as given, so a test can pair a payload with a
    // signature that does not belong to it.
    std::string RequestBody(const std::string& payload, std::int64_t t, const std::string& sign) const {
        envelope_test::Json body;
        body["t"] = t;
        body["sign"] = sign;
        body["params"] = helper.Encrypt(payload);
        return body.dump(2);
    }

    engine::testing::TempFolder folder;
    envelope_test::EnvelopeTestServer helper;
};

// Removes one line feed at most, the one the tool adds after its output; a second one would remain
// and show up in the comparison.
std::string Chomp(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace

TEST_F(ProtoTool, EncryptAndDecryptAgreeWithAnIndependentImplementation) {
    // Line feeds and spaces inside the payload show that the text survives byte for byte.
    std::string payload = "{\n  \"grass\": 10,\n  \"version\": \"1\"\n}";
    Result encrypted = Run("encrypt", payload);
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    EXPECT_EQ(helper.Decrypt(Chomp(encrypted.out)), payload);

    Result decrypted = Run("decrypt", helper.Encrypt(payload));
    ASSERT_EQ(decrypted.status, 0) << decrypted.err;
    // Compared without Chomp, because decrypt writes the text with nothing added.
    EXPECT_EQ(decrypted.out, payload);
}

TEST_F(ProtoTool, SignGluesPayloadSaltAndTimestamp) {
    // The input has no trailing line feed; sign hashes its input untrimmed, so one would change
    // the result.
    Result signed_ = Run("sign --t 1700000000", "{}");
    ASSERT_EQ(signed_.status, 0) << signed_.err;
    EXPECT_EQ(Chomp(signed_.out),
              envelope_test::EnvelopeTestServer::Md5Hex(std::string("{}") + kSignKey + "1700000000"));
}

TEST_F(ProtoTool, DecodeRequestChecksTheSignature) {
    std::string payload = "{\n  \"version\": \"1\"\n}";
    std::string sign = envelope_test::EnvelopeTestServer::Md5Hex(payload + kSignKey + "1700000123");
    Result good = Run("decode-request", RequestBody(payload, 1700000123, sign));
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(Chomp(good.out), payload);

    // The signature was made for 1700000123 and the body says 1700000124, so the recomputed one
    // differs. The payload decrypts well, yet none of it may reach standard output.
    Result tampered = Run("decode-request", RequestBody(payload, 1700000124, sign));
    EXPECT_EQ(tampered.status, 1);
    EXPECT_NE(tampered.err.find("signature"), std::string::npos) << tampered.err;
    EXPECT_TRUE(tampered.out.empty());

    // Decryption comes before the signature check, so the error has to speak of decrypting even
    // though the signature does not fit either.
    envelope_test::Json body = {{"t", 1}, {"sign", sign}, {"params", "@@@"}};
    Result undecryptable = Run("decode-request", body.dump());
    EXPECT_EQ(undecryptable.status, 1);
    EXPECT_NE(undecryptable.err.find("decrypt"), std::string::npos) << undecryptable.err;
}

TEST_F(ProtoTool, EncodeReplyWrapsTheDataInAnEnvelope) {
    Result reply = Run("encode-reply --code 0 --message ok", R"({"token":"t"})");
    ASSERT_EQ(reply.status, 0) << reply.err;
    auto envelope = envelope_test::Json::parse(reply.out);
    EXPECT_EQ(envelope["code"], 0);
    EXPECT_EQ(envelope["message"], "ok");
    EXPECT_EQ(helper.Decrypt(envelope["data"].get<std::string>()), R"({"token":"t"})");

    // Status 1 stands for bad input, here data that is not JSON; status 2 stands for a wrong
    // command line, here the missing --code.
    EXPECT_EQ(Run("encode-reply --code 0", "{not json").status, 1);
    EXPECT_EQ(Run("encode-reply", "{}").status, 2);
}

TEST_F(ProtoTool, IncompleteSettingsNameTheFileAndTheMember) {
    // Complete except for AES_KEY, so the message can only be about that member.
    Write("partial.json", R"({"SERVER_URL":"https://x/dev","SERVER_TIME_URL":"https://x/dev/v1/now","SIGN_KEY":"k"})");
    Result result = Run("encrypt", "x", "partial.json");
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find(Path("partial.json")), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("AES_KEY"), std::string::npos) << result.err;

    Result missing = Run("encrypt", "x", "absent.json");
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("absent.json"), std::string::npos) << missing.err;
}

// What a newcomer tries first: --help without settings, encrypt piped into decrypt (with the
// line feed encrypt writes), options before the form, and numbers and names that are refused
// with a short, escaped quote rather than read as something else.
TEST_F(ProtoTool, HelpPipesOptionOrderAndRefusals) {
    Result help = RunAsGiven("--help", "");
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 matches only at the start, so this is a prefix test. It also shows
    // that requested help goes to standard output.
    EXPECT_EQ(help.out.rfind("usage: orchard-proto", 0), 0u) << help.out;

    Result encrypted = Run("encrypt", "{\"a\":1}");
    ASSERT_EQ(encrypted.status, 0) << encrypted.err;
    ASSERT_EQ(encrypted.out.back(), '\n');
    // The line feed is left on the input on purpose, and --settings stands before the form,
    // whereas Run puts it last.
    Result decrypted = RunAsGiven("--settings '" + Path("settings.json") + "' decrypt", encrypted.out);
    EXPECT_EQ(decrypted.status, 0) << decrypted.err;
    EXPECT_EQ(decrypted.out, "{\"a\":1}");

    // The first two fit 64 bits but not 32; a plain cast would turn -4294967296 into 0. "12abc"
    // has characters left after the number, and the single quotes let the empty value arrive as an
    // argument.
    for (const char* code : {"99999999999", "-4294967296", "12abc", ""}) {
        Result refused = Run(std::string("encode-reply --code '") + code + "'", "");
        EXPECT_EQ(refused.status, 2) << code;
        EXPECT_NE(refused.err.find("--code needs an integer from -2147483648 to 2147483647"), std::string::npos)
            << refused.err;
    }
    // The shell's printf turns \033 into a real escape byte, and the double quotes keep the text
    // one argument, which is taken as the form. The message must show that byte as the four
    // characters \x1b.
    Result escaped = Run("\"$(printf '\\033[2Jfly')\"", "");
    EXPECT_EQ(escaped.status, 2);
    EXPECT_EQ(escaped.err.find('\x1b'), std::string::npos) << "no raw escape reaches the terminal";
    EXPECT_NE(escaped.err.find("unknown form \"\\x1b[2Jfly\""), std::string::npos) << escaped.err;
}
