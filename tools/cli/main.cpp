// quorvale-cli: the editor's file work from the command line, exactly as
// the pages do it.
//   quorvale-cli decode IMAGE OUT.png [--key 0xAARRGGBB]
//   quorvale-cli asd IMAGE
//   quorvale-cli kad IMAGE
//   quorvale-cli textset IN OUT [--canvas WxH]
#include "anim/cell_image.h"
#include "anim/project_file.h"
#include "anim/script_export.h"
#include "charcard/card_files.h"
#include "common/file_names.h"
#include "common/safe_write.h"
#include "render/image/decoded_image.h"
#include "textbox/textset_reader.h"
#include "textbox/textset_writer.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace quorvale;

// Printed to standard output by --help or -h.
const char* const kUsage = "usage: quorvale-cli decode IMAGE OUT.png [--key 0xAARRGGBB]\n"
                           "       quorvale-cli asd IMAGE\n"
                           "       quorvale-cli kad IMAGE\n"
                           "       quorvale-cli textset IN OUT [--canvas WxH]";

// Every error goes through here, so each failing command exits with status 1 after one prefixed
// line on standard error.
int fail(const std::string& message) {
    std::fprintf(stderr, "quorvale-cli: %s\n", message.c_str());
    return 1;
}

// Base 0 lets strtoull take 0x-prefixed hex, octal with a leading 0, or decimal. At most ten
// characters fit "0x" plus eight digits. An empty text is rejected first, because strtoull would
// stop at the terminator and yield 0. A leading minus is refused outright, since strtoull would
// otherwise negate. Example: "0xFF00FF00" passes, while "0x12G" fails because end stops at 'G'.
bool parseKey(const std::string& text, uint32_t& key) {
    if (text.empty() || text.size() > 10)
        return false;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text.c_str(), &end, 0);
    if (*end != '\0' || value > 0xFFFFFFFFull || text[0] == '-')
        return false;
    key = static_cast<uint32_t>(value);
    return true;
}

int decode(int argc, char** argv) {
    uint32_t key = 0;
    // Only two shapes are accepted: four arguments, or six with --key in fifth place. Five
    // arguments, or an unknown flag, fall to the usage error.
    if (argc == 6 && std::string(argv[4]) == "--key") {
        if (!parseKey(argv[5], key))
            return fail(std::string("colour key '") + argv[5] + "' is not 0xAARRGGBB");
    } else if (argc != 4) {
        return fail("usage: quorvale-cli decode IMAGE OUT.png [--key 0xAARRGGBB]");
    }
    DecodedImage image;
    std::vector<uint8_t> bytes;
    if (!readWholeFile(argv[2], bytes))
        return fail(std::string("cannot read ") + argv[2]);
    if (!decodeImage(bytes.data(), bytes.size(), image))
        return fail(std::string(argv[2]) + " is not a PNG, JPEG or BMP image this editor reads");
    applyColorKey(image, key);
    const std::vector<uint8_t> png = encodePng(image);
    // An empty encoded PNG is treated as a write failure, so nothing is written.
    if (png.empty() || !writeFileSafely(argv[3], png))
        return fail(std::string("cannot write ") + argv[3]);
    // Reports the decoded image's size after keying.
    std::printf("%s: %d x %d\n", argv[3], image.width, image.height);
    return 0;
}

int exportAsd(int argc, char** argv) {
    if (argc != 3)
        return fail("usage: quorvale-cli asd IMAGE");
    const std::string image = argv[2];
    // The project and script names are both derived from IMAGE through besideImage, with .kasd
    // read and .asd written.
    const std::string project = besideImage(image, ".kasd");
    SegmentTable table;
    if (!loadProjectFile(project, table))
        return fail("cannot read the project file " + project);
    // An empty segment table writes no script and exits 1.
    if (table.empty())
        return fail(project + " holds no segments: nothing exported");
    ScriptForm form = ScriptForm::Clip;
    // Copy form is chosen as soon as any cell-image candidate decodes, and later candidates are
    // not tried. If none decodes, the script is written in clip form.
    for (const std::string& candidate : cellImageCandidates(image)) {
        DecodedImage cells;
        if (decodeImageFile(candidate, cells)) {
            form = ScriptForm::Copy;
            break;
        }
    }
    const std::string script = besideImage(image, ".asd");
    if (exportScriptFile(script, table, form) != ExportResult::Written)
        return fail("cannot write " + script);
    std::printf("%s (%s form)\n", script.c_str(), form == ScriptForm::Copy ? "copy" : "clip");
    return 0;
}

int exportKad(int argc, char** argv) {
    if (argc != 3)
        return fail("usage: quorvale-cli kad IMAGE");
    // The card as the page has it after loading IMAGE; the image itself is
    // not read.
    CharCard card;
    card.startImage(argv[2], true);
    // The paths come from card.imagePath after startImage rather than from argv[2], so they follow
    // whatever path the card settled on. They are built here only for the messages.
    const std::string project = besideImage(card.imagePath, ".acd");
    if (!loadCardProject(card))
        return fail("cannot read the project file " + project);
    const std::string dictionary = besideImage(card.imagePath, ".kad");
    if (!exportCardDictionary(card))
        return fail("cannot write " + dictionary);
    std::printf("%s\n", dictionary.c_str());
    return 0;
}

/// One of the editor's canvas sizes: 640x480, 800x600 or 1024x768.
bool parseCanvas(const std::string& text, int32_t& width, int32_t& height) {
    // The text must equal an entry's width, a lowercase x and its height exactly, so "800x600"
    // matches while "800X600" or "800 x 600" do not. On failure width and height are left
    // unchanged.
    for (int32_t entry = 0; entry < kResolutionEntries; ++entry) {
        const Resolution size = resolutionOfEntry(entry);
        if (text == std::to_string(size.width) + "x" + std::to_string(size.height)) {
            width = size.width;
            height = size.height;
            return true;
        }
    }
    return false;
}

int rewriteTextset(int argc, char** argv) {
    const char* usage = "usage: quorvale-cli textset IN OUT [--canvas WxH]";
    // Without --canvas the page starts at 640x480.
    int32_t width = 640, height = 480;
    if (argc == 6 && std::string(argv[4]) == "--canvas") {
        if (!parseCanvas(argv[5], width, height))
            return fail(std::string("canvas '") + argv[5] +
                        "' is not one of 640x480, 800x600, 1024x768");
    } else if (argc != 4) {
        return fail(usage);
    }
    // The page on that canvas, reading IN as its load button does.
    TextBoxDocument document;
    // The document is started on the canvas before reading, so readTextset acts on it as the
    // page's load does.
    document.start(width, height);
    std::vector<uint8_t> bytes;
    if (!readWholeFile(argv[2], bytes))
        return fail(std::string("cannot read ") + argv[2]);
    if (!readTextset(bytes.data(), bytes.size(), argv[2], document))
        return fail(std::string(argv[2]) +
                    " names no resolution (640x480, 800x600 or 1024x768) in UTF-16LE text");
    // What the page's export writes, to OUT instead of the file read.
    if (!writeFileSafely(argv[3], writeTextset(document)))
        return fail(std::string("cannot write ") + argv[3]);
    // The printed size comes from the resolution entry the document holds after reading, not from
    // --canvas.
    const Resolution header = resolutionOfEntry(document.resolutionEntry);
    std::printf("%s: %zu styles, %dx%d\n", argv[3], document.styles.count(), header.width,
                header.height);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // Each command checks its own argument count, so only a missing command is caught here.
    if (argc < 2)
        return fail("no command (decode, asd, kad, textset); see quorvale-cli --help");
    const std::string command = argv[1];
    if (command == "decode")
        return decode(argc, argv);
    if (command == "asd")
        return exportAsd(argc, argv);
    if (command == "kad")
        return exportKad(argc, argv);
    if (command == "textset")
        return rewriteTextset(argc, argv);
    // Help is the only path that prints usage to standard output and exits 0.
    if (command == "--help" || command == "-h") {
        std::puts(kUsage);
        return 0;
    }
    return fail("unknown command '" + command +
                "' (decode, asd, kad, textset); see quorvale-cli --help");
}
