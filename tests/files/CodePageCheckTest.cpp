#include <gtest/gtest.h>

#include "CodePageCheck.h"
#include "RecordedBoxes.h"

namespace {

using tiklar::CodePageAvailable;
using tiklar::testing::RecordedBoxes;

TEST(CodePageCheck, QtOfThisMachineHasTheCodePage) {
    RecordedBoxes boxes;
    EXPECT_TRUE(CodePageAvailable(boxes));
    EXPECT_TRUE(boxes.asked.empty());
}

// As on a Qt built without the encoder: the trainer does not start and says
// why in a box.
TEST(CodePageCheck, StartWithoutTheEncoderIsRefusedWithAMessage) {
    RecordedBoxes boxes;
    EXPECT_FALSE(CodePageAvailable(boxes, "x-no-such-code-page"));
    ASSERT_EQ(boxes.asked.size(), 1u);
    EXPECT_EQ(boxes.asked[0].title, "Ошибка!");
    EXPECT_EQ(boxes.asked[0].text.substr(0, boxes.asked[0].text.find('\r')),
              "В библиотеке Qt на этом компьютере нет кодировки Windows-1251, в которой "
              "записываются результаты и задания.");
    EXPECT_TRUE(boxes.asked[0].buttons == tiklar::BoxButtons::Ok);
}

} // namespace
