// The choice of image put: the plain put for the program's windows, the user's own word kept.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <optional>

#include "platform/image_transfer.h"
#include "support/scoped_variable.h"

namespace arcsaga::test {
namespace {

constexpr char kVariable[] = "QT_XCB_NO_MITSHM";

struct TransferCase {
    const char* before;  // the user's value; nullptr: not set
    const char* after;   // what Qt reads when it connects to the display
};

// Qt turns the shared-memory put off for any value that is set, even empty or "0": a program
// that wrote its own value over the user's would take that choice away, and one that set
// nothing would leave every percent repaint waiting for the X server.
const TransferCase kCases[] = {
    {nullptr, "1"},
    {"", ""},
    {"0", "0"},
    {"1", "1"},
};

TEST(ImageTransferTest, ThePlainPutIsChosenUnlessTheUserChose)
{
    for (const TransferCase& c : kCases) {
        SCOPED_TRACE(c.before == nullptr ? "not set" : c.before);
        ScopedVariable user(kVariable, c.before);
        ChooseImageTransfer();
        ASSERT_TRUE(qEnvironmentVariableIsSet(kVariable));
        EXPECT_EQ(qgetenv(kVariable), QByteArray(c.after));
    }
}

}  // namespace
}  // namespace arcsaga::test
