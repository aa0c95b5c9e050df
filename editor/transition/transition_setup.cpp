/*
 * Builds the KAG lines that play one transition. attributes() collects the method, the time when
 * given, the method's number options that differ from their defaults, and, for 3duniversal only,
 * the rule and the two type flags. kagText() quotes each value with tagValue and ends with the
 * wait tag. numberValue resolves a missing option through numberOptions, following `follows` to
 * the option it names. storageName cuts a rule image's path down to its storage name.
 */
#include "transition_setup.h"

namespace quorvale {
namespace {

/// An attribute value as a KAG tag reads it back: quoted when it holds
/// blanks, quotes, "=" or "]" (or nothing), and when it starts with "&" or
/// "%", which KAG takes unquoted as a script expression or a macro argument.
/// The value is one tagValueWritable() accepts.
std::string tagValue(const std::string& value) {
    if (!value.empty() && value[0] != '&' && value[0] != '%' &&
        value.find_first_of(" \t\"'=]") == std::string::npos)
        return value;
    // Double quotes unless the value holds one; tagValueWritable rules out holding both, so the
    // chosen quote never appears inside. Example: a"b becomes 'a"b'.
    const char quote = value.find('"') == std::string::npos ? '"' : '\'';
    return quote + value + quote;
}

} // namespace

bool tagValueWritable(const std::string& value) {
    for (const char c : value)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return false;
    return value.find('"') == std::string::npos || value.find('\'') == std::string::npos;
}

bool TransitionSetup::ruleWritable() const {
    return tagValueWritable(rule);
}

const std::vector<std::string> kTransitionMethods = {"3duniversal", "blurfade", "scanline",
                                                     "zoomfade"};

const std::vector<NumberOption>& numberOptions(const std::string& method) {
    static const std::vector<NumberOption> none;
    static const std::vector<NumberOption> blurFade = {
        {"blur1", 0, nullptr},  {"blur2", 0, nullptr},  {"blur1x", 0, "blur1"},
        {"blur1y", 0, "blur1"}, {"blur2x", 0, "blur2"}, {"blur2y", 0, "blur2"},
    };
    static const std::vector<NumberOption> zoomFade = {{"zoom1", 100, nullptr},
                                                       {"zoom2", 200, nullptr}};
    if (method == "blurfade")
        return blurFade;
    if (method == "zoomfade")
        return zoomFade;
    return none;
}

int32_t TransitionSetup::numberValue(const std::string& name) const {
    const auto given = numbers.find(name);
    if (given != numbers.end())
        return given->second;
    for (const NumberOption& option : numberOptions(method))
        if (name == option.name)
            return option.follows ? numberValue(option.follows) : option.defaultValue;
    return 0;
}

std::vector<TagAttribute> TransitionSetup::attributes() const {
    std::vector<TagAttribute> tag{{"method", method}};
    if (time)
        tag.push_back({"time", std::to_string(*time)});
    for (const NumberOption& option : numberOptions(method)) {
        const auto given = numbers.find(option.name);
        const int32_t byDefault =
            option.follows ? numberValue(option.follows) : option.defaultValue;
        if (given != numbers.end() && given->second != byDefault)
            tag.push_back({option.name, std::to_string(given->second)});
    }
    if (method == "3duniversal") {
        // Both an empty rule and one tagValueWritable refuses are dropped.
        if (!rule.empty() && ruleWritable())
            tag.push_back({"rule", rule});
        if (hsb)
            tag.push_back({"type", "HSB"});
        if (center)
            tag.push_back({"type2", "CENTER"});
    }
    return tag;
}

std::string TransitionSetup::kagText() const {
    std::string line = "[trans";
    for (const TagAttribute& attribute : attributes())
        line += " " + attribute.name + "=" + tagValue(attribute.value);
    return line + "]\n[wt]";
}

std::string storageName(const std::string& path) {
    const size_t slash = path.find_last_of("/\\");
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // A leading dot is kept, so ".png" stays ".png" rather than empty; "dir/a.b.png" gives "a.b".
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

} // namespace quorvale
