// orchard-proto: encodes and decodes the game server's envelope for people who debug
// traffic with a real server. Every form reads standard input byte for byte (use printf,
// not echo, where a trailing line feed would change a signature) and takes the deployment
// settings file with --settings. Options come in any order, before or after the form.
#include <algorithm>
#include <cctype>
#include <charconv>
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
#include "engine/log/LogExcerpt.h"

namespace {

constexpr const char* kUsage =
    "usage: orchard-proto <form> --settings FILE [options] < input\n"
    "       orchard-proto --help\n"
    "forms:\n"
    "  encrypt                            text -> its encrypted form\n"
    "  decrypt                            encrypted form -> text\n"
    "  sign --t N                         payload text -> its signature for timestamp N\n"
    "  decode-request                     request body -> its payload text, signature checked\n"
    "  encode-reply --code N [--message TEXT]\n"
    "                                     data JSON -> a reply envelope\n"
    "decrypt and decode-request ignore white space around their input, so that\n"
    "  orchard-proto encrypt ... | orchard-proto decrypt ...  gives the text back.\n";

struct Options {
    std::string form;
    std::string settings;
    std::optional<std::int64_t> t;
    std::optional<int> code;
    std::string message;
    bool help = false;
};

class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a message quotes of outside text: short, with control bytes escaped.
std::string Quoted(std::string_view text) {
    return "\"" + engine::LogExcerpt(text, 64) + "\"";
}

// An integer from `min` to `max`, written in decimal and nothing else.
std::int64_t ParseInteger(const std::string& text, const char* option, std::int64_t min, std::int64_t max) {
    std::int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < min || value > max) {
        throw UsageError(std::string(option) + " needs an integer from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", got " + Quoted(text));
    }
    return value;
}

Options ParseOptions(const std::vector<std::string>& args) {
    Options options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--settings") {
            options.settings = value();
        } else if (arg == "--t") {
            options.t = ParseInteger(value(), "--t", INT64_MIN, INT64_MAX);
        } else if (arg == "--code") {
            // The reply's code is a 32-bit integer on the client.
            options.code = static_cast<int>(ParseInteger(value(), "--code", INT32_MIN, INT32_MAX));
        } else if (arg == "--message") {
            options.message = value();
        } else if (arg.starts_with("--")) {
            throw UsageError("unknown option " + Quoted(arg));
        } else if (options.form.empty()) {
            options.form = arg;
        } else {
            throw UsageError("one form at a time: " + Quoted(options.form) + " and " + Quoted(arg));
        }
    }
    if (options.help) return options;
    if (options.form.empty()) throw UsageError("no form given");
    static const std::string_view kForms[] = {"encrypt", "decrypt", "sign", "decode-request", "encode-reply"};
    if (std::find(std::begin(kForms), std::end(kForms), options.form) == std::end(kForms)) {
        throw UsageError("unknown form " + Quoted(options.form));
    }
    if (options.settings.empty()) throw UsageError("--settings FILE is required");
    return options;
}

// The encrypted form and request bodies hold no white space of their own: a line feed that
// `echo` or the encrypt form wrote is not part of them.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    return text;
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
        std::cout << AES::AesDecrypt(Trimmed(input), consts.AES_KEY).value_or("");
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
            std::cerr << "orchard-proto: params do not decrypt: " << engine::LogExcerpt(error.what(), 200) << "\n";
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
        throw UsageError("unknown form " + Quoted(options.form));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    try {
        Options options = ParseOptions(args);
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        return Run(options);
    } catch (const UsageError& error) {
        std::cerr << "orchard-proto: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        // Library messages may quote the input (a JSON parser's "last read"): bounded and escaped.
        std::cerr << "orchard-proto: " << engine::LogExcerpt(error.what(), 200) << "\n";
        return 1;
    }
}
