// orchard-proto: encodes and decodes the game server's envelope for people who debug
// traffic with a real server. Every form reads standard input byte for byte (use printf,
// not echo, where a trailing line feed would change a signature) and takes the deployment
// settings file with --settings.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "client/server/GameConsts.h"
#include "client/server/ServerManager.h"
#include "engine/json/Json.h"

namespace {

constexpr const char* kUsage =
    "usage: orchard-proto <form> --settings FILE [options] < input\n"
    "forms:\n"
    "  encrypt                            text -> its encrypted form\n"
    "  decrypt                            encrypted form -> text\n"
    "  sign --t N                         payload text -> its signature for timestamp N\n"
    "  decode-request                     request body -> its payload text, signature checked\n"
    "  encode-reply --code N [--message TEXT]\n"
    "                                     data JSON -> a reply envelope\n";

struct Options {
    std::string form;
    std::string settings;
    std::optional<std::int64_t> t;
    std::optional<int> code;
    std::string message;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::int64_t ParseInteger(const std::string& text, const char* option) {
    try {
        std::size_t used = 0;
        long long value = std::stoll(text, &used);
        if (used != text.size()) throw std::invalid_argument(text);
        return value;
    } catch (const std::exception&) {
        throw UsageError(std::string(option) + " needs an integer, got \"" + text + "\"");
    }
}

Options ParseOptions(const std::vector<std::string>& args) {
    if (args.empty()) throw UsageError("no form given");
    Options options;
    options.form = args[0];
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--settings")
            options.settings = value();
        else if (arg == "--t")
            options.t = ParseInteger(value(), "--t");
        else if (arg == "--code")
            options.code = static_cast<int>(ParseInteger(value(), "--code"));
        else if (arg == "--message")
            options.message = value();
        else
            throw UsageError("unknown option " + arg);
    }
    if (options.settings.empty()) throw UsageError("--settings FILE is required");
    return options;
}

std::string ReadInput() {
    return std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
}

int Run(const Options& options) {
    GameConsts consts = GameConsts::LoadFile(options.settings);
    std::string input = ReadInput();
    using AES = ServerManager::AESUtils;

    if (options.form == "encrypt") {
        std::cout << AES::AesEncrypt(input, consts.AES_KEY).value_or("") << "\n";
    } else if (options.form == "decrypt") {
        std::cout << AES::AesDecrypt(input, consts.AES_KEY).value_or("");
    } else if (options.form == "sign") {
        if (!options.t) throw UsageError("sign needs --t N");
        std::cout << ServerManager::Sign(input, consts.SIGN_KEY, *options.t) << "\n";
    } else if (options.form == "decode-request") {
        engine::Json body = engine::ParseJson(input);
        if (!body.is_object() || !body.contains("t") || !body.contains("sign") || !body.contains("params") ||
            !body["t"].is_number_integer() || !body["sign"].is_string() || !body["params"].is_string()) {
            std::cerr << "orchard-proto: not a request envelope (needs \"t\", \"sign\", \"params\")\n";
            return 1;
        }
        std::optional<std::string> payload;
        try {
            payload = AES::AesDecrypt(body["params"].get<std::string>(), consts.AES_KEY);
        } catch (const std::exception& error) {
            std::cerr << "orchard-proto: params do not decrypt: " << error.what() << "\n";
            return 1;
        }
        std::string expected =
            ServerManager::Sign(payload.value_or(""), consts.SIGN_KEY, body["t"].get<std::int64_t>());
        if (expected != body["sign"].get<std::string>()) {
            std::cerr << "orchard-proto: signature does not match the payload\n";
            return 1;
        }
        std::cout << payload.value_or("") << "\n";
    } else if (options.form == "encode-reply") {
        if (!options.code) throw UsageError("encode-reply needs --code N");
        engine::Json reply = engine::Json::object();
        reply["code"] = *options.code;
        reply["message"] = options.message;
        // Checked so that what the client will decrypt is JSON.
        if (!input.empty()) engine::ParseJson(input);
        reply["data"] = AES::AesEncrypt(input, consts.AES_KEY).value_or("");
        std::cout << engine::DumpCompact(reply) << "\n";
    } else {
        throw UsageError("unknown form \"" + options.form + "\"");
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        return Run(ParseOptions(args));
    } catch (const UsageError& error) {
        std::cerr << "orchard-proto: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "orchard-proto: " << error.what() << "\n";
        return 1;
    }
}
