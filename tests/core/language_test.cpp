// The language of the program's texts: chosen by the messages locale, English from the
// compiled catalog, Japanese (the source) everywhere else.
#include <gtest/gtest.h>

#include <string>

#include "framework/core/lang.h"
#include "framework/core/resources.h"

namespace {
// Each test chooses its language and leaves Japanese behind.
class Language : public ::testing::Test {
protected:
    void TearDown() override { AfxSetLanguage(AfxLanguage::japanese); }
};
} // namespace

TEST_F(Language, TheMessagesLocaleChoosesEnglishAndEveryOtherLocaleKeepsJapanese)
{
    struct Row {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        AfxLanguage expected;
    };
    const auto en = AfxLanguage::english;
    const auto ja = AfxLanguage::japanese;
    for (const Row& row : {
             Row{nullptr, nullptr, nullptr, nullptr, ja},                   // nothing set: C
             Row{nullptr, nullptr, nullptr, "C", ja},                       //
             Row{nullptr, nullptr, nullptr, "POSIX", ja},                   //
             Row{nullptr, nullptr, nullptr, "C.UTF-8", ja},                 //
             Row{nullptr, nullptr, nullptr, "en_US.UTF-8", en},             //
             Row{nullptr, nullptr, nullptr, "en_GB", en},                   //
             Row{nullptr, nullptr, nullptr, "ja_JP.UTF-8", ja},             //
             Row{nullptr, nullptr, nullptr, "de_DE.UTF-8", ja},             // no German: the source
             Row{nullptr, nullptr, "en_US.UTF-8", "ja_JP.UTF-8", en},       // LC_MESSAGES over LANG
             Row{nullptr, "ja_JP.UTF-8", "en_US.UTF-8", "en_US.UTF-8", ja}, // LC_ALL over both
             Row{nullptr, "", "", "en_US.UTF-8", en},                       // empty is not set
             Row{"en", nullptr, nullptr, "ja_JP.UTF-8", en},                // LANGUAGE first
             Row{"de:en_GB:ja", nullptr, nullptr, "de_DE.UTF-8", en},       // its first language we have
             Row{"ja:en", nullptr, nullptr, "en_US.UTF-8", ja},             //
             Row{"en", nullptr, nullptr, "C", ja},                          // C reads no LANGUAGE
             Row{"en", "POSIX", nullptr, "en_US.UTF-8", ja},                //
             Row{"en", nullptr, nullptr, "C.UTF-8", en},                    // C.UTF-8 does, as gettext
         })
        EXPECT_EQ(AfxLanguageFromEnvironment(row.language, row.lcAll, row.lcMessages, row.lang), row.expected)
            << (row.language ? row.language : "-") << " " << (row.lcAll ? row.lcAll : "-") << " "
            << (row.lcMessages ? row.lcMessages : "-") << " " << (row.lang ? row.lang : "-");
}

TEST_F(Language, EnglishComesFromTheCatalogAndJapaneseIsTheSourceItself)
{
    static const char* const untitled = "無題";
    AfxSetLanguage(AfxLanguage::japanese);
    EXPECT_EQ(AfxTr(untitled), untitled); // the same text, not a copy
    EXPECT_STREQ(AfxFindString(AFX_IDS_UNTITLED), "無題");

    AfxSetLanguage(AfxLanguage::english);
    ASSERT_GT(AfxCatalogSize(), 100u) << "catalog: " << AfxCatalogPath();
    EXPECT_STREQ(AfxTr(untitled), "Untitled");
    EXPECT_STREQ(AfxFindString(AFX_IDS_UNTITLED), "Untitled");
    EXPECT_STREQ(AfxTr("レディ"), "Ready");
    // A text that the catalog does not have yet shows in Japanese, not empty.
    static const char* const fresh = "まだ訳されていない文";
    EXPECT_EQ(AfxTr(fresh), fresh);
    EXPECT_EQ(AfxTr(nullptr), nullptr);
}

TEST_F(Language, AFormattedTextTakesItsArgumentsInOnePass)
{
    AfxSetLanguage(AfxLanguage::english);
    EXPECT_STREQ(AfxFormatText("%1が見つかりません。", "FloatingIn.txt").GetString(), "FloatingIn.txt was not found.");
    // A file name holding "%2" stays as it is.
    EXPECT_STREQ(
        AfxFormatText("%1 の %2 番目の値を数値として読み取れません。ファイルのそれより後は読み込んでいません。", "a%2b",
                      "7")
            .GetString(),
        "Value 7 of a%2b cannot be read as a number. The rest of the file has not been read.");
    AfxSetLanguage(AfxLanguage::japanese);
    EXPECT_STREQ(AfxFormatText("%1が見つかりません。", "FloatingIn.txt").GetString(),
                 "FloatingIn.txtが見つかりません。");
}
