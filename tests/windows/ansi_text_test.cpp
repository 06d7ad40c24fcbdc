#include "ui/win32/ansi_text.h"

#include <gtest/gtest.h>

namespace tavrinok::ui::win32 {
namespace {

TEST(AnsiTextTest, ProgramTextsBecomeWindows1251) {
  EXPECT_EQ(Cp1251("Делать"), "\xC4\xE5\xEB\xE0\xF2\xFC");
  EXPECT_EQ(Cp1251("Tavrinok 1.1"), "Tavrinok 1.1");
  EXPECT_EQ(Cp1251(""), "");
}

struct MessageCase {
  const char* name;
  std::string mixed;
  std::wstring shown;
};

class MessageTextTest : public testing::TestWithParam<MessageCase> {};

// The tests run with Windows-1251 as the ANSI code page, as a Russian
// Windows has it.
TEST_P(MessageTextTest, ReadsEachPartInItsOwnEncoding) {
  EXPECT_EQ(MessageText(GetParam().mixed), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MessageTextTest,
    testing::Values(MessageCase{"Ascii", "File not found.", L"File not found."},
                    MessageCase{"ProgramText", "Файл", L"\u0424\u0430\u0439\u043B"},
                    // "Файл " in UTF-8 around a path "C:\Карта.txt" in Windows-1251.
                    MessageCase{
                        "PathInWindows1251", "Файл C:\\\xCA\xE0\xF0\xF2\xE0.txt уже существует!",
                        L"\u0424\u0430\u0439\u043B C:\\\u041A\u0430\u0440\u0442\u0430.txt "
                        L"\u0443\u0436\u0435 \u0441\u0443\u0449\u0435\u0441\u0442\u0432\u0443\u0435"
                        L"\u0442!"},
                    // A lead byte cut off at the end is a Windows-1251 letter.
                    MessageCase{"CutSequence", "a\xD0", L"a\u0420"},
                    // Windows-1251 bytes that happen to pair up as UTF-8 stay UTF-8.
                    MessageCase{"PairedBytes", "\xD0\xB0", L"\u0430"}),
    [](const testing::TestParamInfo<MessageCase>& info) { return info.param.name; });

}  // namespace
}  // namespace tavrinok::ui::win32
