// The window in English, as an English messages locale chooses it: the caption, the menus,
// the status bar and the drawn start screen; and in Japanese again, exactly as before.
#include "framework/core/lang.h"
#include "shelltest.h"
#include "tests/support/boxes.h"

namespace {
// Runs the window under the process-wide English setting, which the fixture makes before a test
// calls Start() and turns back to Japanese afterwards. The tests find menu items by their exact
// text, so a missing or changed translation shows up as a null item. Message boxes and dialogs are
// read by handlers set up before the menu choice that opens them.
class English : public ShellTest {
protected:
    void SetUp() override { AfxSetLanguage(AfxLanguage::english); }
    void TearDown() override
    {
        ShellTest::TearDown();
        // The language outlives the fixture, so later tests in the same process would otherwise
        // meet English texts.
        AfxSetLanguage(AfxLanguage::japanese);
    }
    static QStringList MenuTitles()
    {
        QStringList titles;
        for (QAction* a : Window()->menuBar()->actions())
            titles << a->text();
        return titles;
    }
};
} // namespace

TEST_F(English, TheWindowIsUntitledAndItsMenusAreEnglish)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), QStringLiteral("Untitled - Tavrel"));
    // One joined string checks the number, the order and the mnemonics of the menus together.
    EXPECT_EQ(MenuTitles().join(QLatin1Char(' ')).toStdString(), "FFT &File &View &Help");
    for (const char* item : {"&New\tCtrl+N", "&Open...\tCtrl+O", "&Save\tCtrl+S", "Save &As...", "E&xit"})
        EXPECT_NE(Item(QStringLiteral("&File"), QString::fromUtf8(item)), nullptr) << item;
    EXPECT_NE(Item(QStringLiteral("FFT"), QStringLiteral("&Run FFT")), nullptr);
    EXPECT_NE(Item(QStringLiteral("&Help"), QStringLiteral("&About Tavrel...")), nullptr);
    EXPECT_EQ(MessagePane(), QStringLiteral("Ready"));
    // No menu text is left in Japanese.
    for (QAction* popup : Window()->menuBar()->actions())
        for (QAction* a : popup->menu()->actions())
            for (const QChar c : a->text())
                EXPECT_FALSE(c.unicode() >= 0x3000 && c.unicode() <= 0x9fff) << a->text().toStdString();
}

TEST_F(English, TheLoadFromTheMenuWarnsInEnglish)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    const QString before = QDir::currentPath();
    // With an empty current folder neither data file can be found, so both warnings must come, in
    // this order.
    ASSERT_TRUE(QDir::setCurrent(empty.path()));
    ASSERT_TRUE(Start());
    testsupport::BoxRecorder boxes;
    Choose(QStringLiteral("FFT"), QStringLiteral("&Load Input Waveform and Trig Functions"));
    boxes.Stop();
    // Leave the temporary folder before its destructor removes it.
    QDir::setCurrent(before);
    EXPECT_EQ(boxes.texts(),
              (std::vector<std::string>{"FloatingIn.txt was not found.", "FloatingTri.txt was not found."}));
}

TEST_F(English, TheAboutBoxIsEnglish)
{
    ASSERT_TRUE(Start());
    QString title;
    QStringList texts;
    WhenModal([&](QWidget* m) {
        title = m->windowTitle();
        for (QLabel* l : m->findChildren<QLabel*>())
            if (l->pixmap().isNull())
                texts << l->text();
        m->close();
    });
    Choose(QStringLiteral("&Help"), QStringLiteral("&About Tavrel..."));
    EXPECT_EQ(title, QStringLiteral("About Tavrel"));
    EXPECT_EQ(texts, (QStringList{"Tavrel, Version 1.0", "Copyright (C) 2026 the Tavrel developers"}));
}

TEST_F(English, TheSameWindowInJapaneseIsAsItWas)
{
    // Overrides the fixture's English before the window is made.
    AfxSetLanguage(AfxLanguage::japanese);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
    EXPECT_NE(Item(QStringLiteral("ファイル(&F)"), QStringLiteral("上書き保存\tCtrl+S(&S)")), nullptr);
}
