// V2Link/V2Unlink, binding by signature text, and the creation steps every
// provider shares.
#include "host_fixture.h"
#include "platform.h"
#include "variant.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace tavrelle_test {
namespace {

// The order in which the plug-in must add its providers on link, and in which it must remove them
// on unlink.
const std::vector<std::string> kRegistrationOrder = {"zoomfade", "blurfade", "scanline",
                                                     "3duniversal"};

TEST(Linkage, RegistersAndUnregistersInOrder) {
    Session session(pluginPath());
    ASSERT_TRUE(session.ok()) << session.error();
    EXPECT_EQ(session.engine().addedLog(), kRegistrationOrder);
    EXPECT_EQ(session.engine().transitionNames(), kRegistrationOrder);
    // The first function the plug-in looks up is the one that adds providers.
    EXPECT_EQ(session.directory().lookups().front(), tvp_signature::addProvider);

    EXPECT_EQ(session.unlink(), 0);
    EXPECT_EQ(session.engine().removedLog(), kRegistrationOrder);
    EXPECT_TRUE(session.engine().transitionNames().empty());
}

TEST(Linkage, TransitionNameWithoutOutputWritesNothing) {
    Session session(pluginPath());
    ASSERT_TRUE(session.ok());
    // A null output for the name must still give 0.
    for (const std::string& name : kRegistrationOrder)
        EXPECT_EQ(session.engine().provider(name)->transitionName(nullptr), 0);
}

TEST(Linkage, ProviderSurvivesWhileTheEngineHoldsIt) {
    Session session(pluginPath());
    ASSERT_TRUE(session.ok());
    iTVPTransHandlerProvider* provider = session.engine().provider("scanline");
    // A reference taken before unlink keeps the provider alive after the plug-in lets go of it. It
    // is released at the end to balance it.
    provider->addReference();
    session.unlink();
    // The plug-in dropped its own reference; ours keeps the provider alive.
    EXPECT_EQ(providerName(provider), "scanline");
    provider->releaseReference();
}

TEST(Linkage, EachFunctionIsLookedUpOnce) {
    Session session(pluginPath());
    ASSERT_TRUE(session.ok());
    OptionSet options;
    options.setInteger("time", 100);
    // Three creations show that the value functions are looked up once and then kept for later
    // handlers.
    for (int i = 0; i < 3; ++i) {
        Creation creation =
            createHandler(session.engine().provider("scanline"), &options, nullptr, 4, 4, 4, 4);
        ASSERT_EQ(creation.result, 0);
        creation.handler->releaseReference();
    }
    const auto& lookups = session.directory().lookups();
    // Each signature must appear exactly once in the lookup log.
    for (const char* signature : {tvp_signature::addProvider, tvp_signature::variantConstruct,
                                  tvp_signature::variantDestruct, tvp_signature::variantType,
                                  tvp_signature::variantToInteger})
        EXPECT_EQ(std::count(lookups.begin(), lookups.end(), signature), 1) << signature;
}

TEST(Linkage, MissingFunctionEndsInTheEnginesError) {
    // False leaves the session unlinked, so a function can be removed from the directory before
    // link is called.
    Session session(pluginPath(), false);
    session.directory().remove(tvp_signature::addProvider);
    std::string error;
    // The engine's error must carry the missing signature. A normal return from link fails the
    // test.
    EXPECT_FALSE(callCatchingEngineError([&] { session.link(); }, error)) << "V2Link returned";
    EXPECT_EQ(error, tvp_signature::addProvider);
}

TEST(Linkage, MissingValueFunctionLeavesNoValueBehind) {
    Session session(pluginPath(), false);
    session.directory().remove(tvp_signature::variantType);
    // Link still succeeds because this value function is only looked up when a handler is created.
    ASSERT_EQ(session.link(), 0);
    OptionSet options;
    options.setInteger("time", 100);
    // Read only outside Windows, hence maybe_unused.
    [[maybe_unused]] const int liveBefore = liveVariantCount();
    iTVPBaseTransHandler* handler = nullptr;
    tjs_int kind1 = 0, kind2 = 0;
    std::string error;
    EXPECT_FALSE(callCatchingEngineError(
        [&] {
            session.engine()
                .provider("scanline")
                ->createHandler(&options, nullptr, 0, 4, 4, 4, 4, &kind1, &kind2, &handler);
        },
        error))
        << "createHandler returned";
    EXPECT_EQ(error, tvp_signature::variantType);
#if !defined(_WIN32)
    // The error passed the plug-in's frames as an exception: the value it
    // had made was destroyed on the way. (On Windows nothing in them runs.)
    EXPECT_EQ(liveVariantCount(), liveBefore);
#endif
    // The output stays null because creation never finished.
    EXPECT_EQ(handler, nullptr);
}

/// Names `folder` as the system's temporary folder while it lives (for this
/// process and those it starts).
class TemporaryFolderSetting {
public:
    // Saves any earlier value so that the destructor can put it back.
    explicit TemporaryFolderSetting(const std::string& folder) {
        const char* old = std::getenv(kVariable);
        hadOld_ = old != nullptr;
        if (old)
            old_ = old;
        set(folder.c_str());
    }
    // Puts back the earlier value, or removes the variable when there was none (on Windows,
    // setting it to empty removes it).
    ~TemporaryFolderSetting() { set(hadOld_ ? old_.c_str() : nullptr); }
    // Not copyable, so the restore happens only once.
    TemporaryFolderSetting(const TemporaryFolderSetting&) = delete;
    TemporaryFolderSetting& operator=(const TemporaryFolderSetting&) = delete;

private:
#if defined(_WIN32)
    static constexpr const char* kVariable = "TMP";
    static void set(const char* value) {
        _putenv_s(kVariable, value ? value : "");
    }
#else
    static constexpr const char* kVariable = "TMPDIR";
    static void set(const char* value) {
        if (value)
            setenv(kVariable, value, 1);
        else
            unsetenv(kVariable);
    }
#endif
    bool hadOld_ = false;
    std::string old_;
};

TEST(LinkageDeathTest, MissingErrorFunctionAborts) {
    // The threadsafe style runs the test binary again for the death statement instead of forking,
    // so the child starts fresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The dying process cannot remove its private copy of the plug-in: it
    // makes it in a folder of the test's own, removed here.
    std::string error;
    const std::string folder = makePrivateFolder("tavrelle-death-", error);
    ASSERT_FALSE(folder.empty()) << error;
    {
        const TemporaryFolderSetting temporary(folder);
        // With both the provider function and the error-raising function gone, the plug-in cannot
        // raise the engine's error and must abort with this message.
        EXPECT_DEATH(
            {
                Session session(pluginPath(), false);
                session.directory().remove(tvp_signature::addProvider);
                session.directory().remove(tvp_signature::throwUnbound);
                session.link();
            },
            "engine function not found: void ::TVPAddTransHandlerProvider");
    }
    std::error_code ec;
    // remove_all counts the folder itself, so more than 1 shows that the plug-in copy was inside.
    EXPECT_GT(std::filesystem::remove_all(std::filesystem::u8path(folder), ec), 1u)
        << "the plug-in was not copied into " << folder;
}

// createHandler fails, sets both kinds and leaves the handler output alone.
struct CreationFailure {
    const char* name;
    bool withOptions;
    bool withHandlerOutput;
    // Passed unchanged. Differing pairs, or a size beyond the int range, must make creation fail.
    tjs_uint width1, height1, width2, height2;
    // How time is given: as an integer, not at all, or as a void value.
    enum { kTimeInteger, kTimeAbsent, kTimeVoid } time;
};

// Names each case in gtest output by its name field.
void PrintTo(const CreationFailure& c, std::ostream* os) {
    *os << c.name;
}

class CreationFailureTest : public PluginTest,
                            public ::testing::WithParamInterface<CreationFailure> {};

TEST_P(CreationFailureTest, FailsCleanly) {
    const CreationFailure& c = GetParam();
    OptionSet options;
    if (c.time == CreationFailure::kTimeInteger)
        options.setInteger("time", 500);
    else if (c.time == CreationFailure::kTimeVoid)
        options.setVoid("time");
    // A marker pointer that is only compared, never used. It stays unchanged when a failed
    // creation writes nothing to the handler output.
    iTVPBaseTransHandler* sentinel = reinterpret_cast<iTVPBaseTransHandler*>(0x1234);
    iTVPBaseTransHandler* handler = sentinel;
    const int liveBefore = liveVariantCount();
    // Every provider must fail the same way on the same input.
    for (const std::string& name : kRegistrationOrder) {
        // Starting at -7 shows that both kinds really are written with 1.
        tjs_int kind1 = -7, kind2 = -7;
        const tjs_error result = session_->engine().provider(name)->createHandler(
            c.withOptions ? &options : nullptr, nullptr, 0, c.width1, c.height1, c.width2,
            c.height2, &kind1, &kind2, c.withHandlerOutput ? &handler : nullptr);
        EXPECT_EQ(result, -1) << name;
        EXPECT_EQ(kind1, 1) << name;
        EXPECT_EQ(kind2, 1) << name;
        EXPECT_EQ(handler, sentinel) << name;
    }
    // No option value made during any of the failed creations may outlive it.
    EXPECT_EQ(liveVariantCount(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Linkage, CreationFailureTest,
    ::testing::Values(
        CreationFailure{"NoHandlerOutput", true, false, 8, 8, 8, 8, CreationFailure::kTimeInteger},
        CreationFailure{"NoOptions", false, true, 8, 8, 8, 8, CreationFailure::kTimeInteger},
        CreationFailure{"HeightsDiffer", true, true, 640, 480, 640, 479,
                        CreationFailure::kTimeInteger},
        CreationFailure{"WidthsDiffer", true, true, 640, 480, 639, 480,
                        CreationFailure::kTimeInteger},
        // Sizes are 32-bit unsigned; one beyond 2^31 - 1 is no image.
        CreationFailure{"WidthBeyondInt", true, true, 0x80000000u, 1, 0x80000000u, 1,
                        CreationFailure::kTimeInteger},
        CreationFailure{"HeightBeyondInt", true, true, 1, 0xFFFFFFFFu, 1, 0xFFFFFFFFu,
                        CreationFailure::kTimeInteger},
        CreationFailure{"TimeAbsent", true, true, 8, 8, 8, 8, CreationFailure::kTimeAbsent},
        CreationFailure{"TimeVoid", true, true, 8, 8, 8, 8, CreationFailure::kTimeVoid}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluginTest, KindsAreOptional) {
    OptionSet options;
    options.setInteger("time", 10);
    iTVPBaseTransHandler* handler = nullptr;
    // Null kind outputs are allowed when the handler output is given.
    ASSERT_EQ(session_->engine()
                  .provider("scanline")
                  ->createHandler(&options, nullptr, 0, 2, 2, 2, 2, nullptr, nullptr, &handler),
              0);
    ASSERT_NE(handler, nullptr);
    // Releases the reference that creation gave.
    handler->releaseReference();
}

} // namespace
} // namespace tavrelle_test
