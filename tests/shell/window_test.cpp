// The main window as a person sees and uses it: caption, menus and their states, the keys
// that do nothing, prompts and tooltips, the bars and their toggles, the lock panes, the
// About box.
#include <QDialog>
#include <QFrame>
#include <QPushButton>
#include <QStatusTipEvent>

#include <cmath>

#include "framework/window/bars.h"
#include "framework/core/msgbox.h"
#include "shelltest.h"

namespace {
const QString kFft = QStringLiteral("FFT");
const QString kFile = QStringLiteral("ファイル(&F)");
const QString kView = QStringLiteral("表示(&V)");
const QString kHelp = QStringLiteral("ヘルプ(&H)");

// Each separator becomes "---", so comparing the list checks the items, their order and the places
// of the separators at once. The texts keep their tab, shortcut and mnemonic, so these count in
// the comparison too.
QStringList ItemTexts(QMenu* menu)
{
    QStringList texts;
    for (QAction* a : menu->actions())
        texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return texts;
}
} // namespace

class MainWindow : public ShellTest {};

TEST_F(MainWindow, StartsUntitledWithTheStartScreenAndBothBarsShown)
{
    // An ASSERT, as the rest of the test has no window to look at when the start fails; it ends
    // the test here.
    ASSERT_TRUE(Start());
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->isVisible());
    EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
    CTavrelView* view = View();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->m_bLoaded);
    EXPECT_EQ(Window()->toolBarArea(ToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(ToolBar()->isVisible());
    EXPECT_TRUE(Window()->statusBar()->isVisible());
    EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));
    EXPECT_TRUE(ToolBar()->isMovable());
    EXPECT_TRUE(ToolBar()->isFloatable());
    EXPECT_EQ(ToolBar()->allowedAreas(), Qt::AllToolBarAreas);
    // The client edge: the view in a sunken border.
    auto* edge = qobject_cast<QFrame*>(Window()->centralWidget());
    ASSERT_NE(edge, nullptr);
    EXPECT_EQ(edge->frameShadow(), QFrame::Sunken);
    EXPECT_EQ(edge->frameWidth(), 2);
}

TEST_F(MainWindow, MenuBarHoldsThePopupsAndItemsInOrder)
{
    ASSERT_TRUE(Start());
    QStringList popups;
    for (QAction* a : Window()->menuBar()->actions())
        popups << a->text();
    // The parentheses around the list are needed: the preprocessor would otherwise take the commas
    // between the braces as separators of macro arguments.
    EXPECT_EQ(popups, (QStringList{kFft, kFile, kView, kHelp}));

    EXPECT_EQ(
        ItemTexts(Popup(kFft)),
        (QStringList{"入力波形と三角関数の読込", "FFTの実行", "FFTの途中経過の表示", "バタフライ演算の回路網",
                     "三角関数の表の検査", "他のFFTの出力との比較...", "固定小数点の段ごとの精度", "信号の設計..."}));
    EXPECT_EQ(ItemTexts(Popup(kFile)),
              (QStringList{"新規作成\tCtrl+N(&N)", "開く...\tCtrl+O(&O)", "上書き保存\tCtrl+S(&S)",
                           "名前を付けて保存(&A)...", "---", "印刷...\tCtrl+P(&P)", "印刷プレビュー(&V)",
                           "プリンタの設定(&R)...", "---", "最近使ったファイル", "---", "アプリケーションの終了(&X)"}));
    EXPECT_EQ(ItemTexts(Popup(kView)),
              (QStringList{"ツール バー(&T)", "ステータス バー(&S)", "スケール10倍", "パワーをデシベルで表示",
                           "デシベル表示の下限...", "ナイキスト周波数を表示(&N)", "ウィンドウに合わせて表示(&F)",
                           "講義用の表示(&L)", "画面を画像として保存..."}));
    EXPECT_EQ(ItemTexts(Popup(kHelp)), (QStringList{"バージョン情報 Tavrel(&A)..."}));

    // Every item is enabled once its menu opens, except the recent-file placeholder while the
    // list is empty; only the bars' items carry check marks.
    for (QMenu* menu : {Popup(kFft), Popup(kFile), Popup(kView), Popup(kHelp)}) {
        // The states are read while the menu is open, since opening is what brings them up to
        // date.
        OpenMenu(menu);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            const bool placeholder = a->text() == QStringLiteral("最近使ったファイル");
            // One comparison checks both directions: the placeholder must be disabled and the
            // other items must not be.
            EXPECT_EQ(a->isEnabled(), !placeholder) << a->text().toStdString();
            const bool barItem =
                a->text().startsWith(QStringLiteral("ツール")) || a->text().startsWith(QStringLiteral("ステータス"));
            EXPECT_EQ(a->isChecked(), barItem) << a->text().toStdString();
        }
        CloseMenu(menu);
    }
}

TEST_F(MainWindow, ToolbarButtonsShowTooltipsAndCutCopyPasteAreDisabled)
{
    ASSERT_TRUE(Start());
    Settle(); // the idle update brings the buttons up to date
    struct Row {
        const char* tip;
        bool enabled;
    };
    // Rows are matched to buttons by index and not by tooltip, so two rows may share one: 保存
    // stands at index 2, enabled, and at index 4, disabled.
    const Row rows[] = {{"新規ファイル", true}, {"開く", true},      {"保存", true}, {"切り取り", false},
                        {"保存", false},        {"貼り付け", false}, {"印刷", true}, {"バージョン情報", true}};
    for (int i = 0; i < 8; ++i) {
        QToolButton* b = Button(i);
        ASSERT_NE(b, nullptr) << i;
        EXPECT_EQ(b->toolTip(), QString::fromUtf8(rows[i].tip)) << i;
        EXPECT_EQ(b->isEnabled(), rows[i].enabled) << i;
        EXPECT_FALSE(b->icon().isNull()) << i;
        EXPECT_TRUE(b->autoRaise()) << i;
    }
    // Separators after Save and after Paste.
    QStringList layout;
    // One letter for each action, so the string gives the grouping at a glance: eight buttons and
    // two separators make ten characters. A button or separator added to the bar changes it.
    for (QAction* a : ToolBar()->actions())
        layout << (a->isSeparator() ? QStringLiteral("|") : QStringLiteral("b"));
    EXPECT_EQ(layout.join(QString()), QStringLiteral("bbb|bbb|bb"));
}

TEST_F(MainWindow, ButtonUnderTheMouseShowsItsPromptAndTheIdleTextAfterwards)
{
    ASSERT_TRUE(Start());
    QToolButton* newButton = Button(0);
    // The event is sent straight to the button, so the test needs no real pointer and does not
    // depend on where the mouse stands.
    QStatusTipEvent enter(newButton->statusTip());
    QCoreApplication::sendEvent(newButton, &enter);
    EXPECT_EQ(MessagePane(), QStringLiteral("新規にファイルを作成"));
    // An empty tip is what Qt sends when the mouse leaves. The braces matter: with parentheses the
    // line would declare a function instead of an event.
    QStatusTipEvent leave{QString()};
    QCoreApplication::sendEvent(newButton, &leave);
    EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));
    EXPECT_EQ(Button(4)->statusTip(), QStringLiteral("選択範囲をコピーしてクリップボードに保存"));
}

TEST_F(MainWindow, HighlightedMenuItemShowsItsPromptOrNothing)
{
    ASSERT_TRUE(Start());
    struct Row {
        QString popup;
        QString item;
        QString prompt;
    };
    // An empty prompt means that the pane goes blank while the item is highlighted; it does not
    // keep the idle text. Items are looked up by their full text, so a changed label must be
    // changed here too.
    const Row rows[] = {
        {kFft, "入力波形と三角関数の読込", ""},
        {kFft, "FFTの実行", ""},
        {kFft, "FFTの途中経過の表示", "ビット反転の並べ替えと各段のバタフライ演算の結果を別のウィンドウに表示"},
        {kFft, "バタフライ演算の回路網",
         "4〜32点のバタフライ演算の回路網を、1024点のFFTの一部として別のウィンドウに表示し、手計算の値を確かめる"},
        {kView, "スケール10倍", ""},
        {kFft, "信号の設計...",
         "トーン、雑音、インパルスと窓関数から入力波形を作り、データファイルに書き込んで読み込む"},
        {kView, "パワーをデシベルで表示", "パワースペクトルを最大値に対するデシベルで表示 (下限 -320 dB)"},
        {kView, "デシベル表示の下限...", "デシベル表示の下限を -60 dB から -320 dB までの間で選び、デシベル表示にする"},
        {kView, "画面を画像として保存...", "表示している画面を画像 (PNG、SVG、PDF) としてファイルに保存"},
        {kView, "ナイキスト周波数を表示(&N)",
         "スペクトルの画面の2つのグラフに、サンプリング周波数の半分 (fs/2) の位置を線で示す"},
        {kView, "ウィンドウに合わせて表示(&F)",
         "画面と各ウィンドウの図を、縦横の比を保ってウィンドウの大きさに合わせる (印刷では用紙に合わせる)"},
        {kView, "講義用の表示(&L)", "プロジェクタ向けに、グラフの線と印を太く、文字を大きくして白地に表示する"},
        {kFile, "アプリケーションの終了(&X)", "アプリケーションを終了し、ファイルの保存を指示\\終了"},
        {kFile, "新規作成\tCtrl+N(&N)", "新規にファイルを作成"},
        {kView, "ツール バー(&T)", "ツール バーの 表示/非表示"},
        {kHelp, "バージョン情報 Tavrel(&A)...", "プログラム情報、バージョン、著作権を表示します。"},
    };
    for (const Row& row : rows) {
        QMenu* menu = Popup(row.popup);
        OpenMenu(menu);
        QAction* item = Item(row.popup, row.item);
        ASSERT_NE(item, nullptr) << row.item.toStdString();
        // This emits the action's hovered signal directly, with no mouse movement.
        item->hover();
        EXPECT_EQ(MessagePane(), row.prompt) << row.item.toStdString();
        CloseMenu(menu);
        // Back to the idle text after each row, so that no prompt is left over to make the next
        // row pass by chance.
        EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));
    }
}

TEST_F(MainWindow, ViewMenuHidesAndShowsTheBarsWithTheirCheckMarks)
{
    ASSERT_TRUE(Start());
    for (const QString& item : {QStringLiteral("ツール バー(&T)"), QStringLiteral("ステータス バー(&S)")}) {
        // The casts give both branches the common type QWidget*, which the conditional operator
        // needs, as the two bars are of different classes.
        QWidget* bar = item.startsWith(QStringLiteral("ツール")) ? static_cast<QWidget*>(ToolBar())
                                                                 : static_cast<QWidget*>(Window()->statusBar());
        Choose(kView, item);
        EXPECT_FALSE(bar->isVisible()) << item.toStdString();
        // The menu is opened again after the toggle, because the check mark is compared as a
        // person would see it, with the menu down.
        OpenMenu(Popup(kView));
        EXPECT_FALSE(Item(kView, item)->isChecked());
        CloseMenu(Popup(kView));

        // The same item chosen a second time undoes the first, so the next pass, and the check of
        // the toolbar's place, start with both bars shown.
        Choose(kView, item);
        EXPECT_TRUE(bar->isVisible()) << item.toStdString();
        OpenMenu(Popup(kView));
        EXPECT_TRUE(Item(kView, item)->isChecked());
        CloseMenu(Popup(kView));
    }
    // The toolbar comes back where it was.
    Window()->addToolBar(Qt::LeftToolBarArea, ToolBar());
    // Once to hide and once to show. The bar was moved to the left first, since at its starting
    // place on top a bar that forgot its area would pass as well.
    Choose(kView, QStringLiteral("ツール バー(&T)"));
    Choose(kView, QStringLiteral("ツール バー(&T)"));
    EXPECT_EQ(Window()->toolBarArea(ToolBar()), Qt::LeftToolBarArea);
}

TEST_F(MainWindow, KeysOfDisabledCommandsDoNothingWhileTheOthersWork)
{
    ASSERT_TRUE(Start());
    QMainWindow* w = Window();
    // Qt delivers a window's shortcuts only while that window is active. Without this the keys
    // below would do nothing for the wrong reason and the test would prove nothing.
    QApplication::setActiveWindow(w);
    w->activateWindow();
    Settle();
    ASSERT_EQ(QApplication::activeWindow(), w);

    // Ctrl+O reaches its command: the open dialog comes up (and is cancelled).
    bool opened = false;
    // Set up before the key is pressed: a modal dialog keeps control until it is closed, so only
    // this handler can cancel it.
    WhenModal([&opened](QWidget* m) {
        opened = true;
        qobject_cast<QDialog*>(m)->reject();
    });
    QTest::keyClick(w, Qt::Key_O, Qt::ControlModifier);
    Settle();
    EXPECT_TRUE(opened);

    CTavrelView* view = View();
    ASSERT_NE(view, nullptr);
    // Ten keys for the six commands checked at the end: cut, copy, paste and undo have two each,
    // such as Ctrl+X and Shift+Delete for cut, and F6 goes to the next pane, Shift+F6 to the
    // previous one.
    const struct {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {{Qt::Key_X, Qt::ControlModifier},      {Qt::Key_C, Qt::ControlModifier},
                {Qt::Key_V, Qt::ControlModifier},      {Qt::Key_Z, Qt::ControlModifier},
                {Qt::Key_Backspace, Qt::AltModifier},  {Qt::Key_Delete, Qt::ShiftModifier},
                {Qt::Key_Insert, Qt::ControlModifier}, {Qt::Key_Insert, Qt::ShiftModifier},
                {Qt::Key_F6, Qt::NoModifier},          {Qt::Key_F6, Qt::ShiftModifier}};
    for (const auto& k : keys) {
        bool modal = false;
        // Closes whatever comes up, so that a key which wrongly opens a box makes the test fail
        // instead of hang.
        WhenModal([&modal](QWidget* m) {
            modal = true;
            m->close();
        });
        QTest::keyClick(w, k.key, k.mods);
        Settle(10);
        EXPECT_FALSE(modal) << k.key;
        EXPECT_EQ(Caption(), QStringLiteral("無題 - Tavrel"));
        EXPECT_FALSE(view->m_bLoaded);
    }
    // Their commands are disabled along the whole route.
    for (UINT id : {ID_EDIT_CUT, ID_EDIT_COPY, ID_EDIT_PASTE, ID_EDIT_UNDO, ID_NEXT_PANE, ID_PREV_PANE}) {
        // A new state for each command, so that nothing is carried over from the one before. The
        // frame must report it disabled and also refuse it when it is sent directly, without key
        // or menu.
        CCmdUI state;
        state.m_nID = id;
        state.DoUpdate(Frame(), TRUE);
        EXPECT_FALSE(state.m_bEnabled) << id;
        EXPECT_FALSE(Frame()->OnCommand(id)) << id;
    }
}

TEST_F(MainWindow, LockPanesShowTheirTextOnlyWhileTheKeyIsOn)
{
    ASSERT_TRUE(Start());
    // Static, so that the lambda below can read it without a capture. The value 0 stands for no
    // key; later one indicator at a time is put here.
    static UINT on = 0;
    // The reader replaces the real keyboard, whose lock keys may be in any state when the tests
    // run.
    const AfxLockKeyReader old = AfxSetLockKeyReader([](UINT id) { return id == on ? TRUE : FALSE; });
    Frame()->OnIdleUpdateCmdUI();
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(i), CString("")) << i;
    on = ID_INDICATOR_CAPS;
    Frame()->OnIdleUpdateCmdUI();
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(1), CString("CAP"));
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(2), CString(""));
    // Only one id can match, so this turns Caps Lock off in the same step: pane 1 must empty while
    // pane 3 fills.
    on = ID_INDICATOR_SCRL;
    Settle(); // idle time, through the event loop this time
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(1), CString(""));
    EXPECT_EQ(Frame()->m_wndStatusBar.GetPaneText(3), CString("SCRL"));
    // Put back before the ASSERT below, which would leave the test early and keep the substitute
    // reader for the tests that follow.
    AfxSetLockKeyReader(old);
    // The panes keep the width of their texts whatever they show.
    auto* pane = Window()->statusBar()->findChild<QLabel*>(QStringLiteral("pane1"));
    ASSERT_NE(pane, nullptr);
    // Pane 1 was emptied above, so its width cannot come from the text it shows now. It is
    // measured in the pane's own font.
    EXPECT_GT(pane->width(), pane->fontMetrics().horizontalAdvance(QStringLiteral("CAP")));
}

class AboutBox : public ShellTest {};

TEST_F(AboutBox, ShowsIconVersionCopyrightAndOkAndClosesThreeWays)
{
    ASSERT_TRUE(Start());
    const QString caption = Caption();
    enum class Way { ok, escape, closeBox };
    for (Way way : {Way::ok, Way::escape, Way::closeBox}) {
        // Declared inside the loop, so each way of closing starts with nothing recorded. If no box
        // came up, the empty title and texts would fail the checks.
        QString title;
        QStringList texts;
        bool hasIcon = false;
        bool okDefault = false;
        bool mainBlocked = false;
        WhenModal([&](QWidget* m) {
            title = m->windowTitle();
            mainBlocked = !Window()->isEnabled() || QApplication::activeModalWidget() == m;
            for (QLabel* l : m->findChildren<QLabel*>()) {
                // A label with a pixmap counts as the icon; the others give their text, in the
                // order in which the box holds them as children.
                if (!l->pixmap().isNull())
                    hasIcon = true;
                else
                    texts << l->text();
            }
            QPushButton* ok = m->findChild<QPushButton*>();
            okDefault = ok != nullptr && ok->isDefault() && ok->text() == QStringLiteral("OK");
            // Closing comes last, once everything has been read from the box.
            switch (way) {
            case Way::ok: ok->click(); break;
            case Way::escape: QTest::keyClick(m, Qt::Key_Escape); break;
            case Way::closeBox: m->close(); break;
            }
        });
        Choose(kHelp, QStringLiteral("バージョン情報 Tavrel(&A)..."));
        EXPECT_EQ(title, QStringLiteral("バージョン情報 Tavrel"));
        EXPECT_TRUE(hasIcon);
        EXPECT_TRUE(okDefault);
        EXPECT_TRUE(mainBlocked);
        // An ASSERT, because the next lines index the list.
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0], QStringLiteral("Tavrel, Version 1.0"));
        EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Copyright")));
        // No box may stay behind, or the next pass would meet the old one.
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(Caption(), caption);
    }
}

TEST_F(AboutBox, IsLaidOutInDialogUnitsOfItsNinePointFont)
{
    ASSERT_TRUE(Start());
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPointSize(9);
    const QFontMetrics fm(font);
    // The average width of the 52 letters, rounded to the nearest pixel: a width of 338 gives 338
    // / 26 = 13, then (13 + 1) / 2 = 7 for an average of 6.5.
    const int baseX =
        (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    const int baseY = fm.height();
    QSize size;
    QRect okRect;
    QString family;
    WhenModal([&](QWidget* m) {
        // Size and button place are taken here, while the box is up, and compared after it has
        // closed.
        size = m->size();
        family = m->font().family();
        QPushButton* ok = m->findChild<QPushButton*>();
        okRect = ok->geometry();
        ok->click();
    });
    CAboutDlg dlg;
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(family, QStringLiteral("IPAPGothic"));
    // A horizontal dialog unit is a quarter of baseX, a vertical one an eighth of baseY. With
    // baseX 6 and baseY 12 the box is 170 * 6 / 4 = 255 by 62 * 12 / 8 = 93 pixels.
    EXPECT_EQ(size, QSize(170 * baseX / 4, 62 * baseY / 8));
    // Multiplied before dividing, and the fraction dropped: with the same bases the left edge is
    // 113 * 6 / 4 = 169, not 169.5.
    EXPECT_EQ(okRect, QRect(113 * baseX / 4, 41 * baseY / 8, 50 * baseX / 4, 14 * baseY / 8));
}

TEST_F(AboutBox, DoModalSaysWhichButtonClosedIt)
{
    ASSERT_TRUE(Start());
    WhenModal([](QWidget* m) { m->findChild<QPushButton*>()->click(); });
    CAboutDlg byOk;
    EXPECT_EQ(byOk.DoModal(), IDOK);
    WhenModal([](QWidget* m) { QTest::keyClick(m, Qt::Key_Escape); });
    CAboutDlg byEscape;
    EXPECT_EQ(byEscape.DoModal(), IDCANCEL);
    // A box without its template shows nothing.
    CDialog missing(4242);
    // The call returns at once with -1, which differs from both IDOK and IDCANCEL.
    EXPECT_EQ(missing.DoModal(), -1);
}

TEST_F(MainWindow, ExitClosesTheWindowAndEndsWithoutAsking)
{
    ASSERT_TRUE(Start());
    bool asked = false;
    // A question would be noted and closed here, so the test fails rather than waits for an
    // answer.
    WhenModal([&asked](QWidget* m) {
        asked = true;
        m->close();
    });
    Choose(kFile, QStringLiteral("アプリケーションの終了(&X)"));
    Settle();
    EXPECT_FALSE(asked);
    EXPECT_EQ(theApp.m_pMainWnd, nullptr);
    EXPECT_EQ(Window(), nullptr);
}

// While the screen shows buffers that hold infinity or NaN (which plot as flat lines), the
// idle text says so; the values themselves stay as read.
TEST_F(MainWindow, IdleTextSaysWhenTheScreenShowsValuesThatAreNoNumbers)
{
    const QString cwd = QDir::currentPath();
    // The current directory belongs to the whole process, so the old one is kept and set again at
    // the end.
    ASSERT_TRUE(QDir::setCurrent(m_tmp.path()));
    ASSERT_TRUE(QFile::copy(QStringLiteral(TAVREL_SOURCE_DIR "/data/FloatingTri.txt"), TempPath("FloatingTri.txt")));
    // Three numbers, the second not finite: the value at index 1 is the NaN looked for below, and
    // the short file causes the second message.
    WriteFile(TempPath("FloatingIn.txt"), "0.5 nan 0.25\n");
    const QString noted = QStringLiteral("レディ　表示中のデータに無限大または非数 (NaN) があります");
    std::vector<std::string> boxes;
    // Collects the messages and answers OK, so no box waits on the screen.
    const AfxMessageSink old = AfxSetMessageSink([&boxes](const CString& text, UINT) {
        boxes.push_back(text.GetString());
        return IDOK;
    });
    ASSERT_TRUE(Start());
    Choose(kFft, QStringLiteral("FFTの実行")); // a result before any load is never shown
    Settle();
    EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));

    Choose(kFft, QStringLiteral("入力波形と三角関数の読込"));
    Settle();
    EXPECT_EQ(boxes.size(), 2u) << "the NaN, and the three numbers of 1024";
    EXPECT_EQ(MessagePane(), noted);
    CTavrelView* view = View();
    ASSERT_NE(view, nullptr);
    // NaN is unequal even to itself, so it needs isnan. The 0.25 after it is exact in binary and
    // can be compared directly.
    EXPECT_TRUE(std::isnan(view->m_dInput[1]));
    EXPECT_EQ(view->m_dInput[2], 0.25);
    // A prompt shown meanwhile gives way to the same idle text again.
    QMenu* menu = Popup(kFile);
    OpenMenu(menu);
    Item(kFile, QStringLiteral("新規作成\tCtrl+N(&N)"))->hover();
    EXPECT_EQ(MessagePane(), QStringLiteral("新規にファイルを作成"));
    CloseMenu(menu);
    Settle();
    EXPECT_EQ(MessagePane(), noted);

    Choose(kFft, QStringLiteral("FFTの実行")); // the spectrum of it is no number at all
    Settle();
    EXPECT_EQ(MessagePane(), noted);
    // An FFT adds every input into each output, so the single NaN reaches the first value as well.
    EXPECT_TRUE(std::isnan(view->m_dPower[0]));

    WriteFile(TempPath("FloatingIn.txt"), "0.5 0.75 0.25\n");
    Choose(kFft, QStringLiteral("入力波形と三角関数の読込"));
    Settle();
    // The note must go with the reload itself, before the FFT is run again.
    EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));
    Choose(kFft, QStringLiteral("FFTの実行"));
    Settle();
    EXPECT_EQ(MessagePane(), QStringLiteral("レディ"));
    // The sink writes to the local list of messages, so it must not stay installed after the test
    // returns.
    AfxSetMessageSink(old);
    QDir::setCurrent(cwd);
}
