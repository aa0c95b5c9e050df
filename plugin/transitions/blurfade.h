// "blurfade": cross-fades from the first image to the second while the first
// grows blurred and the second comes into focus (box blur, separate radii).
#pragma once

#include "../handler_base.h"
#include "../image_rows.h"
#include "../provider_base.h"

#include <memory>

namespace tavrelle {

/// Maximum radii of the two images, from the options.
struct BlurOptions {
    tjs_int blur1x = 0, blur1y = 0, blur2x = 0, blur2y = 0;
};

class tTVPBlurFadeTransHandler final : public tTVPTransHandlerBase {
public:
    tTVPBlurFadeTransHandler(tjs_uint64 duration, tjs_int width, tjs_int height,
                             const BlurOptions& blur);

    tjs_error TJS_INTF_METHOD startUpdate(tjs_uint64 tick) override;
    bool allocated() const {
        return blurred1_ && blurred2_ && blurScratch_ && sourceRows_.allocated();
    }

protected:
    tjs_error produceRegion(const tTVPDivisibleData& region) override;

private:
    tjs_int radiusAt(tjs_int blur, tjs_uint64 ticks) const;

    BlurOptions blur_;
    ImageRows sourceRows_; ///< rows of the source being blurred
    tjs_int radius1x_ = 0, radius1y_ = 0, previous1x_ = 0, previous1y_ = 0;
    tjs_int radius2x_ = 0, radius2y_ = 0, previous2x_ = 0, previous2y_ = 0;
    bool stale1_ = true;
    bool stale2_ = true;
    std::unique_ptr<uint32_t[]> blurred1_; ///< width * height pixels
    std::unique_ptr<uint32_t[]> blurred2_;
    std::unique_ptr<uint32_t[]> blurScratch_; ///< column sums and more, shared by both blurs
};

class tTVPBlurFadeTransHandlerProvider final : public tTVPTransHandlerProviderBase {
public:
    tTVPBlurFadeTransHandlerProvider() : tTVPTransHandlerProviderBase(u"blurfade") {}

protected:
    iTVPBaseTransHandler* makeHandler(iTVPSimpleOptionProvider* options,
                                      iTVPSimpleImageProvider* imageLoader, ScopedVariant& value,
                                      const HandlerBasics& basics) override;
};

} // namespace tavrelle
