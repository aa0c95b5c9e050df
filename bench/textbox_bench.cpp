// The text box page's costs beside a memcpy of the canvas, in the same run:
// reading and writing textset.ks, and one frame of its preview.
// Run: build/bin/textbox_bench (offscreen, on a 1400 x 1050 screen: a
// 1024 x 768 canvas).
#include "editor_bench_main.h"

#include "app/page_table.h"
#include "common/little_endian.h"
#include "common/safe_write.h"
#include "forms/form_view.h"
#include "render/image/decoded_image.h"
#include "render/renderer.h"
#include "shell/main_dialog.h"
#include "textbox/text_box_page.h"
#include "textbox/textset_reader.h"
#include "textbox/textset_writer.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

using namespace quorvale;

constexpr int kWidth = 1024, kHeight = 768;

/// A document of `count` styles with names msg0, msg1, ...
TextBoxDocument documentOf(int64_t count) {
    TextBoxDocument document;
    document.start(kWidth, kHeight);
    for (int64_t i = 0; i < count; ++i) {
        document.working.left = static_cast<int32_t>(i);
        document.working.styleName = u"风格" + decimal(i);
        document.working.fileFrame = i % 2 == 1; // every other style with a frame
        document.working.frame = u"frame.png";
        document.storeWorking(u"msg" + decimal(i));
    }
    return document;
}

void BM_ReadTextset(benchmark::State& state) {
    const std::vector<uint8_t> bytes = writeTextset(documentOf(state.range(0)));
    for (auto _ : state) {
        TextBoxDocument document;
        document.start(kWidth, kHeight);
        benchmark::DoNotOptimize(readTextset(bytes.data(), bytes.size(), "textset.ks", document));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_WriteTextset(benchmark::State& state) {
    const TextBoxDocument document = documentOf(state.range(0));
    size_t size = 0;
    for (auto _ : state) {
        const std::vector<uint8_t> bytes = writeTextset(document);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(size));
}

/// One tick of the editor showing the text box page (no pacing wait):
/// range(0) 0 a colour layer, 1 a 1024 x 768 frame image at zoom 8,
/// 2 a layer of 999999999 pixels from -99999999 at zoom 8.
void BM_TextBoxTick(benchmark::State& state) {
    Renderer renderer;
    MainDialog dialog(renderer, editorPages());
    if (dialog.initialise() != MainDialog::Start::Ready) {
        state.SkipWithError("the editor did not start");
        return;
    }
    renderer.setPacing(false);
    dialog.show();
    dialog.command(kCommandTextBox);
    auto* page = dynamic_cast<TextBoxPage*>(dialog.page(2));
    const auto write = [page](int id, const char* text) {
        page->form().get<QLineEdit>(id)->setText(QString::fromLatin1(text));
    };
    write(1067, "50");
    write(1068, "400");
    write(1069, "900");
    write(1070, "300");
    if (state.range(0) >= 1) {
        auto* zoomBox = dialog.host().zoomBox();
        zoomBox->setCurrentIndex(3);
        emit zoomBox->activated(3);
    }
    if (state.range(0) == 1) {
        DecodedImage image;
        image.width = kWidth;
        image.height = kHeight;
        image.pixels.assign(static_cast<size_t>(kWidth) * kHeight, 0xC0336699u);
        const std::string path =
            (std::filesystem::temp_directory_path() / "textbox_bench_frame.png").string();
        writeFileSafely(path, encodePng(image));
        write(1067, "0");
        write(1068, "0");
        write(1069, "1024");
        write(1070, "768");
        page->loadFrameImage(QString::fromStdString(path));
    }
    if (state.range(0) == 2) {
        write(1067, "-99999999");
        write(1068, "-99999999");
        write(1069, "999999999");
        write(1070, "999999999");
    }
    for (auto _ : state)
        dialog.tick();
    state.SetBytesProcessed(state.iterations() * kWidth * kHeight * 4);
}

BENCHMARK(BM_ReadTextset)->Arg(10)->Arg(1000)->Arg(50000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WriteTextset)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TextBoxTick)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv) {
    return runEditorBenchmarks(argc, argv, QUORVALE_SCREENS "/screen_1400x1050.json", kWidth,
                               kHeight);
}
