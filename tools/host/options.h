// Transition options as the engine hands them to a provider.
#pragma once

#include "../../plugin/engine/tvp_interfaces.h"
#include "variant.h"

#include <map>
#include <memory>
#include <string>

namespace tavrelle_host {

class OptionSet : public iTVPSimpleOptionProvider {
public:
    /// A text value, as the scenario's transition tag gives every attribute.
    void setText(const std::string& name, const std::string& value);
    /// An integer value, as a script passes a number.
    void setInteger(const std::string& name, tTVInteger value);
    /// A present option whose value is void (type code 0).
    void setVoid(const std::string& name);
    /// Parses "KEY=VALUE" into a text value; false when there is no '='.
    bool setFromArgument(const std::string& argument);

    tjs_error TVP_STDCALL addReference() override { return 0; }
    tjs_error TVP_STDCALL releaseReference() override { return 0; }
    tjs_error TVP_STDCALL optionCount(tjs_int* count) override;
    tjs_error TVP_STDCALL readString(const tjs_char* name, const tjs_char** value) override;
    tjs_error TVP_STDCALL readVariant(const tjs_char* name, tTJSVariant* value) override;

private:
    struct Value {
        tTJSVariantType type = kVoid;
        tTVInteger integer = 0;
        std::u16string text; ///< text values; the decimal form of integers
    };
    std::map<std::u16string, Value> values_;
};

} // namespace tavrelle_host
