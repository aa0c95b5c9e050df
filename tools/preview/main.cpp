// tavrelle-preview: runs one transition of the plug-in through the stand-in
// engine and writes a PNG per tick, so that an author can tune its options.
#include "../host/image_loader.h"
#include "../host/picture.h"
#include "../host/platform.h"
#include "../host/transition_preview.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace tavrelle_host;

// Printed for --help, and appended to errors about missing, unknown or value-less arguments.
const char* const kUsage =
    "usage: tavrelle-preview [--plugin PATH] --transition NAME --first A.png --second B.png\n"
    "         [--option KEY=VALUE]... [--images DIR] [--band-height N | --region X,Y,W,H]\n"
    "         --ticks T1,T2,... --out DIR\n"
    "Frames are asked for in the engine's stripes unless --band-height (rows a band,\n"
    "0 for the whole frame as one region) or --region says otherwise.";

// Returns 1, so that main can return the result as the exit status after the message goes to
// stderr.
int fail(const std::string& message) {
    std::fprintf(stderr, "tavrelle-preview: %s\n", message.c_str());
    return 1;
}

// Accepts digits only, at most 19 of them. The largest 19-digit number is below 2^64, so
// std::stoull cannot throw out_of_range here; an empty item or one with a sign is rejected.
bool parseUnsigned(const std::string& text, unsigned long long& value) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos ||
        text.size() > 19)
        return false;
    value = std::stoull(text);
    return true;
}

/// A decimal int32 with an optional minus sign.
bool parseInteger(const std::string& text, int& value) {
    // digits is the length of an optional leading minus; a lone "-" leaves no digits and fails.
    const size_t digits = text.size() > 0 && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.size() - digits > 10 ||
        text.find_first_not_of("0123456789", digits) != std::string::npos)
        return false;
    // Ten digits with a sign always fit in long long, so stoll cannot throw. The range check then
    // accepts -2147483648 and rejects 2147483648.
    const long long parsed = std::stoll(text);
    if (parsed < INT32_MIN || parsed > INT32_MAX)
        return false;
    value = static_cast<int>(parsed);
    return true;
}

/// The rectangle of --region: X,Y,W,H, each a decimal int32.
struct RegionArgument {
    int x = 0, y = 0, width = 0, height = 0;
};

bool parseRegion(const std::string& text, RegionArgument& region) {
    int* fields[] = {&region.x, &region.y, &region.width, &region.height};
    size_t start = 0;
    for (int k = 0; k < 4; ++k) {
        const size_t comma = text.find(',', start);
        // Exactly three commas are accepted. "1,2,3" fails at the fourth item because it finds no
        // comma, and "1,2,3,4,5" fails because the fourth item still finds one.
        if ((comma == std::string::npos) != (k == 3))
            return false;
        // The fourth item runs to the end of the text; each of the others ends at its comma.
        const std::string item = text.substr(start, k == 3 ? std::string::npos : comma - start);
        if (!parseInteger(item, *fields[k]))
            return false;
        start = comma + 1;
    }
    return true;
}

bool parseTicks(const std::string& text, std::vector<tjs_uint64>& ticks) {
    size_t start = 0;
    // Using <= lets a trailing comma, or an empty argument, produce an empty item, which
    // parseUnsigned rejects.
    while (start <= text.size()) {
        const size_t comma = text.find(',', start);
        const std::string item =
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        unsigned long long tick;
        if (!parseUnsigned(item, tick))
            return false;
        // Ticks are appended, so a repeated --ticks adds to the earlier list; "0,100,250" adds
        // three ticks.
        ticks.push_back(tick);
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return !ticks.empty();
}

} // namespace

int main(int argc, char** argv) {
    std::string pluginPath = pluginBesideProgram();
    std::string transition, firstPath, secondPath, imagesDir = ".", outDir;
    unsigned long long bandHeight = 0;
    bool hasBandHeight = false, hasRegion = false;
    RegionArgument region;
    std::vector<tjs_uint64> ticks;
    OptionSet options;

    const std::vector<std::string> args = commandLineArguments(argc, argv);
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        if (flag == "--help" || flag == "-h") {
            std::puts(kUsage);
            return 0;
        }
        // Every flag but --help takes the next argument as its value, so a --help given as a value
        // is read as that value.
        if (i + 1 >= args.size())
            return fail("missing value after " + flag + "\n" + kUsage);
        const std::string& value = args[++i];
        if (flag == "--plugin")
            pluginPath = value;
        else if (flag == "--transition")
            transition = value;
        else if (flag == "--first")
            firstPath = value;
        else if (flag == "--second")
            secondPath = value;
        else if (flag == "--images")
            imagesDir = value;
        else if (flag == "--out")
            outDir = value;
        else if (flag == "--option") {
            if (!options.setFromArgument(value))
                return fail("option '" + value + "' is not KEY=VALUE");
        } else if (flag == "--band-height") {
            // The ceiling of a million rows keeps the later cast to int in range.
            if (!parseUnsigned(value, bandHeight) || bandHeight > 1000000)
                return fail("band height '" + value + "' is not a number of rows");
            hasBandHeight = true;
        } else if (flag == "--region") {
            if (!parseRegion(value, region))
                return fail("region '" + value + "' is not X,Y,W,H (whole numbers)");
            hasRegion = true;
        } else if (flag == "--ticks") {
            if (!parseTicks(value, ticks))
                return fail("ticks '" + value + "' are not comma-separated whole numbers");
        } else
            return fail("unknown argument " + flag + "\n" + kUsage);
    }
    if (transition.empty() || firstPath.empty() || secondPath.empty() || outDir.empty() ||
        ticks.empty())
        return fail(
            std::string("--transition, --first, --second, --ticks and --out are required\n") +
            kUsage);

    if (hasRegion && hasBandHeight)
        return fail("--region and --band-height exclude each other");

    Picture firstPicture, secondPicture;
    std::string error;
    // Both pictures are read before the plug-in is loaded, so a bad image fails without loading
    // it.
    if (!readPng(firstPath, firstPicture, error))
        return fail("cannot read " + firstPath + ": " + error);
    if (!readPng(secondPath, secondPicture, error))
        return fail("cannot read " + secondPath + ": " + error);

    // session is declared before preview, so preview and its handler are destroyed before the
    // session unlinks and unloads the plug-in.
    Session session(pluginPath);
    if (!session.ok())
        return fail("cannot load the plug-in " + pluginPath + ": " + session.error());
    FolderImageLoader loader(imagesDir);
    TransitionPreview preview(session, transition, options, loader, firstPicture, secondPicture);
    // The switch has a case for each Start value, and only Started carries on.
    switch (preview.start()) {
    case TransitionPreview::Start::Started:
        break;
    case TransitionPreview::Start::NoTransition:
        return fail("the plug-in offers no transition '" + transition + "'");
    case TransitionPreview::Start::Failed:
        return fail("the transition '" + transition + "' failed to start: " + preview.failure());
    case TransitionPreview::Start::Refused:
        return fail("the transition '" + transition +
                    "' failed to start (check that the images are the same size and the "
                    "options, \"time\" among them)");
    }

    std::error_code ec;
    // The error_code overload reports a failure in ec instead of throwing, and a folder that
    // already exists is not an error.
    std::filesystem::create_directories(std::filesystem::u8path(outDir), ec);
    for (size_t k = 0; k < ticks.size(); ++k) {
        tjs_error state;
        if (hasRegion) {
            // The frame asked for as one region, at the same place in the
            // sources and the destination; the rest stays transparent black.
            tjs_error result;
            state = preview.regionFrame(ticks[k], region.x, region.y, region.width, region.height,
                                        result);
            // Only the region's own result is checked here; state, which comes from endUpdate, is
            // used only to mark the end of the transition below.
            if (result != TJS_S_OK)
                return fail("the region failed with " + std::to_string(result));
        } else {
            // The engine's stripes, unless told otherwise.
            const int band = !hasBandHeight    ? kEngineStripes
                             : bandHeight == 0 ? kWholeFrame
                                               : static_cast<int>(bandHeight);
            // A --band-height of 0 is mapped to kWholeFrame because kEngineStripes, which is also
            // 0, would mean the engine's stripes.
            state = preview.frame(ticks[k], band);
            // Only negative states are failures; a non-negative state such as TJS_S_FALSE still
            // writes the frame.
            if (state < 0)
                return fail("the frame at tick " + std::to_string(ticks[k]) + " failed with " +
                            std::to_string(state));
        }
        char name[32];
        // Files are numbered by their position in --ticks, not by tick: the eighth tick goes to
        // frame_007.png.
        std::snprintf(name, sizeof name, "frame_%03zu.png", k);
        const std::string path = (std::filesystem::u8path(outDir) / name).u8string();
        if (!writePng(path, preview.destination().picture(), error))
            return fail("cannot write " + path + ": " + error);
        // TJS_S_FALSE from endUpdate marks the tick at which the transition reports itself
        // finished.
        std::printf("%s  tick %llu%s\n", path.c_str(), static_cast<unsigned long long>(ticks[k]),
                    state == TJS_S_FALSE ? "  (transition over)" : "");
    }
    return 0;
}
