// The stand-in engine's image loader: PNG files from one folder.
#pragma once

#include "../../plugin/engine/tvp_interfaces.h"
#include "picture.h"

#include <map>

#include <string>
#include <vector>

namespace tavrelle_host {

/// Serves `openImage(name, ...)` from `folder/name` or `folder/name.png`.
/// A colour key whose top byte is 0 names an RGB colour whose pixels become
/// transparent black; any other key (such as 0x02FFFFFF) keys nothing. An
/// image whose size differs from the one asked for is stretched to it by
/// nearest-pixel sampling, as the engine delivers images at the size asked.
class FolderImageLoader : public iTVPSimpleImageProvider {
public:
    explicit FolderImageLoader(std::string folder) : folder_(std::move(folder)) {}

    tjs_error TVP_STDCALL openImage(const tjs_char* name, tjs_int bitsPerPixel, tjs_uint32 colorKey,
                                    tjs_uint width, tjs_uint height,
                                    iTVPScanLineProvider** image) override;

    /// Names asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

private:
    std::string folder_;
    std::vector<std::string> requests_;
};

/// Serves pictures held in memory by name, at their own size; fails for
/// any other name or size. Records what was asked for.
class MemoryImageLoader : public iTVPSimpleImageProvider {
public:
    void add(const std::string& name, const Picture& picture) { pictures_[name] = picture; }

    tjs_error TVP_STDCALL openImage(const tjs_char* name, tjs_int bitsPerPixel, tjs_uint32 colorKey,
                                    tjs_uint width, tjs_uint height,
                                    iTVPScanLineProvider** image) override;

    struct Request {
        std::string name;
        tjs_int bitsPerPixel;
        tjs_uint32 colorKey;
        tjs_uint width, height;
    };
    const std::vector<Request>& requests() const { return requests_; }

private:
    std::map<std::string, Picture> pictures_;
    std::vector<Request> requests_;
};

/// Applies the stand-in's colour-key rule and stretches `picture` to
/// width x height by nearest-pixel sampling.
Picture keyedAndSized(const Picture& picture, tjs_uint32 colorKey, int width, int height);

} // namespace tavrelle_host
