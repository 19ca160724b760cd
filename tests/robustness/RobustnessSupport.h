// Shared by the robustness tests: the common scratch directory, file helpers and settings
// value, plus settings unlike either default and a deadline for calls that must not block.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "settings/MonitorSettings.h"
#include "tests/support/ScratchDirectory.h"
#include "tests/support/SettingsValues.h"
#include "tests/support/Unprivileged.h"

namespace robustness {

using testsupport::AsUnprivilegedUser;
using testsupport::CountingSettings;
using testsupport::DirectoryNames;
using testsupport::Exists;
using testsupport::kFactory;
using testsupport::kKeyAbsent;
using testsupport::ReadBytes;
using testsupport::SetValues;
using testsupport::Values;
using testsupport::ValuesOf;
using testsupport::WriteBytes;

// The shared scratch directory, with the unit flag at its start-up value around each test.
class ScratchTest : public testsupport::ScratchDirectoryTest {
protected:
    ScratchTest() : ScratchDirectoryTest("robustness") {}
    void SetUp() override;
    void TearDown() override;
};

// Settings unlike either default in every member, and the file a save writes for them.
inline constexpr Values kCustom = {71, 61, 72, 62, 1, 1, 1, 1, 1, 1, 110, 90, 1.1f, 0.9f, 30000, 3};
std::string CustomFileBytes();

// Runs `call` on another thread and waits at most `limit`; false when it has not returned,
// after `unblock` was run to let it finish (the thread is joined either way).
bool FinishesWithin(std::chrono::milliseconds limit, const std::function<void()>& call,
                    const std::function<void()>& unblock);

} // namespace robustness
