// A provider whose transition is offered by name but not built yet: its
// createHandler runs the common steps and then fails.
#pragma once

#include "../provider_base.h"

namespace tavrelle {

class tTVPPendingTransHandlerProvider final : public tTVPTransHandlerProviderBase {
public:
    explicit tTVPPendingTransHandlerProvider(const tjs_char* name)
        : tTVPTransHandlerProviderBase(name) {}

protected:
    iTVPBaseTransHandler* makeHandler(iTVPSimpleOptionProvider*, iTVPSimpleImageProvider*,
                                      ScopedVariant&, const HandlerBasics&) override {
        return nullptr;
    }
};

} // namespace tavrelle
