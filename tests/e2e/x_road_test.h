// Test fixture of the roads through the program on its own X server (tests/e2e/*_road.sh): the
// road's tools there, or the test skipped; a home folder of the test's own and the environment
// that puts the program's settings, history, lock and output there.
#pragma once

#include <gtest/gtest.h>

#include <QProcessEnvironment>
#include <QTemporaryDir>

#include "tool_run.h"

namespace arcsaga::test {

class XRoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString missing = MissingRoadTool(); !missing.isEmpty())
            GTEST_SKIP() << missing.toStdString()
                         << " is not installed (scripts/install-deps.sh installs it)";
        ASSERT_TRUE(dir_.isValid());
        env_ = RoadEnvironment(dir_.path());
        ASSERT_FALSE(env_.isEmpty()) << "the road's runtime folder";
    }

    QTemporaryDir dir_;
    QProcessEnvironment env_;
};

}  // namespace arcsaga::test
