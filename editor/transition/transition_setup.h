// TransitionSetup: a Tavrelle transition as a scenario asks for it, the
// method, its time and its options, and the KAG lines that play it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace quorvale {

/// The transitions of Tavrelle, in the order the page offers them.
extern const std::vector<std::string> kTransitionMethods;

/// A number option a transition reads, with its default: a fixed number, or
/// the value of the option named by `follows` (blurfade's per-axis radii
/// follow "blur1" and "blur2").
struct NumberOption {
    const char* name;
    int32_t defaultValue;
    const char* follows; ///< nullptr: the default is defaultValue
};

/// The number options of `method`, in the order the transition reads them;
/// none for a method without any.
const std::vector<NumberOption>& numberOptions(const std::string& method);

/// One attribute of the trans tag.
struct TagAttribute {
    std::string name;
    std::string value;

    bool operator==(const TagAttribute& other) const {
        return name == other.name && value == other.value;
    }
    bool operator!=(const TagAttribute& other) const { return !(*this == other); }
};

struct TransitionSetup {
    std::string method = "3duniversal";
    std::optional<int32_t> time;            ///< milliseconds; none: not given
    std::map<std::string, int32_t> numbers; ///< number options given, by name
    std::string rule;                       ///< storage name of the rule image; empty: none
    bool hsb = false;                       ///< "type=HSB"
    bool center = false;                    ///< "type2=CENTER"

    /// Whether the rule name can stand in a tag (tagValueWritable).
    bool ruleWritable() const;
    /// The value `name` has for the transition: given, or its default.
    int32_t numberValue(const std::string& name) const;
    /// The trans tag's attributes: method, time when given, then the
    /// method's own options that differ from their defaults, in the order
    /// the transition reads them. KAG hands all of them to the transition.
    /// A rule name that cannot stand in a tag is left out.
    std::vector<TagAttribute> attributes() const;
    /// "[trans method=NAME time=T ...]" and "[wt]", one a line.
    std::string kagText() const;
};

/// Whether `value` can stand as an attribute value in a line of a KAG
/// tag: no line breaks or other control characters, which end or cut the
/// line, and not both kinds of quote, as a quoted value ends at its quote.
bool tagValueWritable(const std::string& value);

/// A rule image's storage name: the file's name without its extension, as
/// a game finds the image by it.
std::string storageName(const std::string& path);

} // namespace quorvale
