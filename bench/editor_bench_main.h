// What the editor's benchmark programs share: their start and their yardstick.
#pragma once

/// The main of an editor benchmark program: Qt on the offscreen platform,
/// with the screen configuration file `screen` (null: Qt's default screen)
/// unless QT_QPA_PLATFORM says otherwise; the editor's application set-up
/// (fonts, style, translations); a memcpy of one canvas of canvasWidth x
/// canvasHeight 32-bit pixels registered as BM_MemcpyCanvas, the yardstick
/// beside the program's own benchmarks; then the benchmarks the command
/// line names.
int runEditorBenchmarks(int argc, char** argv, const char* screen, int canvasWidth,
                        int canvasHeight);
