#include "options.h"

namespace tavrelle_host {

void OptionSet::setText(const std::string& name, const std::string& value) {
    Value& v = values_[toUtf16(name)];
    v.type = kString;
    v.text = toUtf16(value);
    v.integer = 0;
}

void OptionSet::setInteger(const std::string& name, tTVInteger value) {
    Value& v = values_[toUtf16(name)];
    v.type = kInteger;
    v.integer = value;
    v.text = toUtf16(std::to_string(value));
}

void OptionSet::setVoid(const std::string& name) {
    Value& v = values_[toUtf16(name)];
    v.type = kVoid;
    v.integer = 0;
    v.text.clear();
}

bool OptionSet::setFromArgument(const std::string& argument) {
    const size_t equals = argument.find('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    setText(argument.substr(0, equals), argument.substr(equals + 1));
    return true;
}

tjs_error TVP_STDCALL OptionSet::optionCount(tjs_int* count) {
    *count = static_cast<tjs_int>(values_.size());
    return 0;
}

tjs_error TVP_STDCALL OptionSet::readString(const tjs_char* name, const tjs_char** value) {
    const auto found = values_.find(name);
    if (found == values_.end())
        return -1;
    if (value)
        *value = found->second.text.c_str();
    return 0;
}

tjs_error TVP_STDCALL OptionSet::readVariant(const tjs_char* name, tTJSVariant* value) {
    const auto found = values_.find(name);
    if (found == values_.end())
        return -1;
    VariantData& data = variantData(value);
    data.type = found->second.type;
    data.integer = found->second.integer;
    data.real = 0;
    data.text = found->second.type == kString ? &found->second.text : nullptr;
    return 0;
}

} // namespace tavrelle_host
