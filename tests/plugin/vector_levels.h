// Kernel tests run once per vector level, each kernel at the widest version
// that level's extensions allow (features()); a level this processor lacks
// is skipped with a message saying so.
#pragma once

#include "kernels/cpu.h"

#include <gtest/gtest.h>

#include <string>

namespace tavrelle {

class VectorLevelTest : public ::testing::TestWithParam<VectorLevel> {
protected:
    void SetUp() override {
        if (!cpuRuns(GetParam()))
            GTEST_SKIP() << "this processor does not run " << vectorLevelName(GetParam())
                         << " code; that version is not checked here";
    }
    /// The extensions of the level under test.
    static CpuFeatures features() { return levelFeatures(GetParam()); }
};

inline std::string vectorLevelTestName(const ::testing::TestParamInfo<VectorLevel>& info) {
    switch (info.param) {
    case VectorLevel::Plain:
        return "Plain";
    case VectorLevel::Sse2:
        return "Sse2";
    case VectorLevel::Avx2:
        return "Avx2";
    case VectorLevel::Avx512:
        return "Avx512";
    case VectorLevel::Avx512Vbmi:
        return "Avx512Vbmi";
    }
    return "Unknown";
}

} // namespace tavrelle

/// Instantiates `suite` (derived from VectorLevelTest) for every level.
#define TAVRELLE_ALL_VECTOR_LEVELS(suite)                                                          \
    INSTANTIATE_TEST_SUITE_P(Levels, suite, ::testing::ValuesIn(::tavrelle::kVectorLevels),        \
                             ::tavrelle::vectorLevelTestName)
