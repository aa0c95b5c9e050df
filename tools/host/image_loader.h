// The stand-in engine's image loader: PNG files from one folder.
#pragma once

#include "engine_interfaces.h"
#include "picture.h"

#include <map>

#include <string>
#include <vector>

namespace tavrelle_host {

/// Serves `openImage(name, ...)` from `folder/name` or `folder/name.png`, as
/// the engine's loader serves its images: 32 bits a pixel only (anything
/// else fails), never scaled. Along each axis a picture smaller than the size
/// asked for is tiled up to it, and a larger one keeps its own size. A
/// colour key whose top byte is 0 names an RGB colour whose pixels become
/// transparent black; any other key (such as 0x02FFFFFF) keys nothing.
class FolderImageLoader : public iTVPSimpleImageProvider {
public:
    explicit FolderImageLoader(std::string folder) : folder_(std::move(folder)) {}

    tjs_error TJS_INTF_METHOD openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                        tjs_uint32 colorKey, tjs_uint width, tjs_uint height,
                                        iTVPScanLineProvider** image) override;

    /// Names asked for, in order.
    const std::vector<std::string>& requests() const { return requests_; }

private:
    std::string folder_;
    std::vector<std::string> requests_;
};

/// Serves pictures held in memory by name, sized and keyed as
/// FolderImageLoader serves its files; fails for any other name. Records
/// what was asked for.
class MemoryImageLoader : public iTVPSimpleImageProvider {
public:
    void add(const std::string& name, const Picture& picture) { pictures_[name] = picture; }

    tjs_error TJS_INTF_METHOD openImage(const tjs_char* name, tjs_int bitsPerPixel,
                                        tjs_uint32 colorKey, tjs_uint width, tjs_uint height,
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

/// `picture` as the engine's loader delivers it for a request of width x
/// height (each at least 1): tiled along an axis where it is smaller, at its
/// own size where it is larger, with the stand-in's colour-key rule.
Picture keyedAndSized(const Picture& picture, tjs_uint32 colorKey, int width, int height);

} // namespace tavrelle_host
