// A program whose resources are broken: a frame without its bars, and no images.
#include "documenttest.h"

// Starts the program on resources with a part taken out, to tell the losses that stop start-up
// from those it survives. Each test copies the module that TavrelResources returns, alters a
// pointer or a count in the copy and registers it before Start, so the shipped tables themselves
// stay untouched.
class BrokenResources : public Document {
protected:
    void TearDown() override
    {
        // Runs even when a failed ASSERT has left a test early, so the next test finds the shipped
        // resources again.
        AfxRegisterResources(&TavrelResources());
        Document::TearDown();
    }
};

TEST_F(BrokenResources, AFrameWithoutItsBarsFailsWithTheFrameworksMessage)
{
    // The resources as shipped, less one part that the frame's creation needs.
    struct Row {
        const char* what;
        UINT missingString; // 0: none
        bool withoutToolBar;
    };
    const Row rows[] = {
        {"the CAP pane's text", ID_INDICATOR_CAPS, false},
        {"the SCRL pane's text", ID_INDICATOR_SCRL, false},
        {"the toolbar resource", 0, true},
    };
    for (const Row& row : rows) {
        const AFX_RESOURCE_MODULE& shipped = TavrelResources();
        std::vector<AFX_STRING_ENTRY> strings;
        // With missingString 0, as in the toolbar row, the filter is meant to drop nothing and the
        // list stays complete.
        for (std::size_t i = 0; i < shipped.nStrings; ++i)
            if (shipped.pStrings[i].nID != row.missingString)
                strings.push_back(shipped.pStrings[i]);
        // A shallow copy: the tables not replaced below are still the shipped ones. The new string
        // table lives in the local vector, which must outlast the run that uses it.
        AFX_RESOURCE_MODULE broken = shipped;
        broken.pStrings = strings.data();
        broken.nStrings = strings.size();
        if (row.withoutToolBar)
            broken.nToolBars = 0;
        AfxRegisterResources(&broken);

        QString message;
        // Starts as NoIcon and an empty text, so a box that never appears fails both checks below.
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        WhenModal([&](QWidget* m) {
            if (auto* box = qobject_cast<QMessageBox*>(m)) {
                message = box->text();
                icon = box->icon();
            }
            m->close();
        });
        EXPECT_FALSE(Start()) << row.what;
        EXPECT_EQ(message, QStringLiteral("空のドキュメントの作成に失敗しました。")) << row.what;
        EXPECT_EQ(icon, QMessageBox::Warning) << row.what; // the framework's exclamation mark
        EXPECT_EQ(theApp.m_pMainWnd, nullptr) << row.what;
        EXPECT_EQ(Window(), nullptr) << row.what;
        Stop();
        // Put back before broken and strings go out of scope at the end of this round.
        AfxRegisterResources(&TavrelResources());
        // Timers left from this row must not act on the next one's boxes; clearing the list
        // afterwards leaves no pointers to deleted timers.
        for (QTimer* t : m_timers)
            delete t;
        m_timers.clear();
    }
}

TEST_F(BrokenResources, WithoutItsImagesTheProgramStillStartsAndWorks)
{
    AFX_RESOURCE_MODULE noImages = TavrelResources();
    // A count of zero is enough to hide the images.
    noImages.nImages = 0;
    AfxRegisterResources(&noImages);
    ASSERT_TRUE(Start());
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
    QToolButton* newButton = Button(0);
    ASSERT_NE(newButton, nullptr);
    // Only the picture is lost: the tool tip and the button's text do not depend on it.
    EXPECT_TRUE(newButton->icon().isNull());
    EXPECT_EQ(newButton->toolTip(), QStringLiteral("新規ファイル"));
    EXPECT_EQ(Button(2)->text(), QStringLiteral("保存"));
    // The About box still shows, without its picture.
    bool shown = false;
    WhenModal([&shown](QWidget* m) {
        shown = true;
        m->close();
    });
    Choose(QStringLiteral("ヘルプ(&H)"), QStringLiteral("バージョン情報 Tavrel(&A)..."));
    EXPECT_TRUE(shown);
}
