/*
 * Builds a modal box from a dialog template, runs it and returns the result its handlers set. Each
 * template item becomes a child widget, placed by scaling dialog units to pixels. Button clicks,
 * Enter, Esc and the close box reach Route, which sends the id through the dialog object's command
 * routing to OnOK, OnCancel or a derived class's handler. EndDialog stores the result and ends the
 * modal loop, after which DoModal destroys the window.
 */
#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "framework/core/lang.h"
#include "framework/window/dialog.h"
#include "framework/core/resources.h"
#include "framework/native/dibimage.h"
#include "framework/window/shellnative.h"

IMPLEMENT_DYNAMIC(CDialog, CWnd)

const AFX_MSGMAP_ENTRY CDialog::messageEntries[] = {
    afx::OnCommand(static_cast<UINT>(IDOK), &CDialog::OnOK),
    afx::OnCommand(static_cast<UINT>(IDCANCEL), &CDialog::OnCancel),
    afx::EndOfMessageMap(),
};
constinit const AFX_MSGMAP CDialog::messageMap{&CWnd::messageMap, CDialog::messageEntries};
const AFX_MSGMAP* CDialog::GetMessageMap() const { return &messageMap; }

namespace {
// The native dialog: its buttons, Enter, Esc and the close box all go to the dialog object
// as the commands of their ids.
class DialogWidget final : public QDialog {
public:
    explicit DialogWidget(QWidget* parent) : QDialog(parent) {}
    void accept() override { Route(static_cast<UINT>(IDOK)); }
    void reject() override { Route(static_cast<UINT>(IDCANCEL)); }
    void Route(UINT nID)
    {
        // While a dialog object is attached, the box stays open until a handler calls EndDialog.
        // Without one the id itself becomes the result; done is called directly because accept and
        // reject lead back here.
        if (CWnd* pWnd = afx::WndFromWidget(this))
            pWnd->OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);
        else
            QDialog::done(static_cast<int>(nID));
    }
};

// The face that stands in for a template's font here.
QString FaceFor(const char* lpszFace)
{
    const QString face = QString::fromUtf8(lpszFace != nullptr ? lpszFace : "");
    if (face.isEmpty() || face == QLatin1String("MS UI Gothic") || face == QLatin1String("MS Shell Dlg") ||
        face == QLatin1String("MS Shell Dlg 2"))
        return QStringLiteral("IPAPGothic");
    return face;
}

// A label's text: "&" marks a mnemonic unless SS_NOPREFIX, "&&" stands for itself.
QString StaticText(const char* lpszText, DWORD style)
{
    QString text = QString::fromUtf8(lpszText != nullptr ? AfxTr(lpszText) : "");
    if ((style & SS_NOPREFIX) != 0)
        return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Drops the "&" and copies the character after it unexamined: "A&&B &C" gives "A&B C". A
        // single "&" at the very end has nothing to mark and is kept.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}
} // namespace

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd) : m_nIDTemplate(nIDTemplate), m_pParentWnd(pParentWnd) {}

CDialog::~CDialog() = default;

int CDialog::DoModal()
{
    const AFX_DLGTEMPLATE* tmpl = AfxFindDialog(m_nIDTemplate);
    // An object whose box is already open is refused as well, and so is a process without a
    // QApplication, which cannot have widgets.
    if (tmpl == nullptr || m_hWnd != nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return -1;
    // Owned by the given parent, else by the main window, which takes no input meanwhile.
    CWnd* pOwner = m_pParentWnd;
    if (pOwner == nullptr)
        pOwner = AfxGetMainWnd();
    auto* dlg = new DialogWidget(afx::WidgetOf(pOwner));
    // CustomizeWindowHint turns off the default title bar buttons, so the close box appears only
    // with WS_SYSMENU.
    dlg->setWindowFlags(
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
        ((tmpl->style & WS_SYSMENU) != 0 ? Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint : Qt::WindowFlags()));
    dlg->setWindowTitle(QString::fromUtf8(tmpl->lpszCaption != nullptr ? AfxTr(tmpl->lpszCaption) : ""));
    dlg->setWindowModality(Qt::ApplicationModal);
    QFont font(FaceFor(tmpl->lpszFace));
    font.setPointSize(tmpl->nPointSize > 0 ? tmpl->nPointSize : 9);
    dlg->setFont(font);
    // Attached before the controls and OnInitDialog, as Route and EndDialog find their way between
    // widget and object through this link.
    afx::AttachWidget(this, dlg);

    // Dialog units from the font: a quarter of the average width of the Latin letters, an
    // eighth of the line height.
    const QFontMetrics fm(font);
    // The 52 letters' width over 26 is twice the average; adding 1 before halving rounds to
    // nearest. A width of 390 gives 15, then 16 / 2 = 8 for an average of 7.5.
    const int baseX =
        (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    const int baseY = fm.height();
    // Multiplied before dividing, to lose less to truncation: 7 units at a base of 7 give 49 / 4 =
    // 12, where 7 / 4 * 7 would give 7.
    auto px = [baseX](int x) { return x * baseX / 4; };
    auto py = [baseY](int y) { return y * baseY / 8; };
    dlg->setFixedSize(px(tmpl->cx), py(tmpl->cy));

    for (std::size_t i = 0; i < tmpl->nItems; ++i) {
        const AFX_DLGITEM& item = tmpl->pItems[i];
        const QRect rect(px(item.x), py(item.y), px(item.cx), py(item.cy));
        QWidget* control = nullptr;
        switch (item.kind) {
        case AfxControlKind::staticIcon: {
            auto* label = new QLabel(dlg);
            // If the icon is missing or unreadable, the label stays in place, empty.
            if (const AFX_IMAGE_RESOURCE* icon = AfxFindImage(item.nIconID, AfxImageKind::icon)) {
                const QIcon qicon = afx::LoadIconFile(QString::fromUtf8(icon->lpszPath));
                if (!qicon.isNull())
                    label->setPixmap(qicon.pixmap(32, 32));
            }
            // An icon control takes the icon's own size.
            label->setGeometry(QRect(rect.topLeft(), QSize(32, 32)));
            control = label;
            break;
        }
        case AfxControlKind::staticText: {
            auto* label = new QLabel(StaticText(item.lpszText, item.style), dlg);
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            label->setGeometry(rect);
            control = label;
            break;
        }
        case AfxControlKind::pushButton: {
            auto* button =
                new QPushButton(QString::fromUtf8(item.lpszText != nullptr ? AfxTr(item.lpszText) : ""), dlg);
            button->setGeometry(rect);
            const bool isDefault = (item.style & BS_DEFPUSHBUTTON) != 0;
            button->setDefault(isDefault);
            // Push buttons in a QDialog are auto-default unless told otherwise, and one with the
            // focus would then take Enter from the template's default button.
            button->setAutoDefault(isDefault);
            const UINT nID = static_cast<UINT>(item.nID);
            QObject::connect(button, &QPushButton::clicked, dlg, [dlg, nID] { dlg->Route(nID); });
            if (isDefault)
                button->setFocus();
            control = button;
            break;
        }
        }
        if (control != nullptr) {
            control->setProperty("afxControlId", item.nID);
            // Set explicitly, since showing the dialog would also show children that were never
            // hidden.
            control->setVisible((item.style & WS_VISIBLE) != 0);
        }
    }

    // Clears the result of an earlier run; -1 is also what the caller gets if EndDialog is never
    // called.
    m_nModalResult = -1;
    OnInitDialog();
    // The handlers of the buttons that end it set the result.
    if (m_hWnd != nullptr)
        dlg->exec();
    // Needed before another DoModal on this object, which refuses to start while a window is
    // attached.
    DestroyWindow();
    return m_nModalResult;
}

void CDialog::EndDialog(int nResult)
{
    // DoModal returns this member and ignores what exec gives, so it must be set before done ends
    // the loop.
    m_nModalResult = nResult;
    if (auto* dlg = qobject_cast<QDialog*>(afx::WidgetOf(this)))
        dlg->done(nResult);
}

BOOL CDialog::OnInitDialog()
{
    // Runs DoDataExchange in the direction of the controls before the box is shown; an override
    // that does not call this one skips that.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

// Closes without a data exchange, so the members keep the values they had.
void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::UpdateData(BOOL bSaveAndValidate)
{
    // Carries the direction and the dialog to DoDataExchange, for this one call.
    CDataExchange dx(this, bSaveAndValidate);
    DoDataExchange(&dx);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}
