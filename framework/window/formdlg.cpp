// The native side of CFormDialog: a toolkit dialog with the picture on top, two columns of
// framed groups under it and a row of buttons along the bottom; and the folder question.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "framework/core/lang.h"
#include "framework/draw/dcnative.h"
#include "framework/window/wndnative.h"
#include "framework/window/shellnative.h"
#include "framework/window/formdlg.h"

IMPLEMENT_DYNAMIC(CFormDialog, CWnd)

namespace {
// Climbs from any widget inside the form to its top-level window and from there to the object. The
// class check is what makes the cast valid; a null widget or a window of another kind gives null.
CFormDialog* FormOf(const QWidget* w)
{
    CWnd* pWnd = w != nullptr ? afx::WndFromWidget(w->window()) : nullptr;
    return pWnd != nullptr && pWnd->IsKindOf(RUNTIME_CLASS(CFormDialog)) ? static_cast<CFormDialog*>(pWnd) : nullptr;
}

// A text of the form (its caption, labels, notes, buttons and choices) in the program's
// language: the program writes them in Japanese, the catalog gives their English.
QString Text(const char* lpsz) { return QString::fromUtf8(lpsz != nullptr ? AfxTr(lpsz) : ""); }

// The picture: erased to white, then drawn by the dialog's OnDrawPicture in its own units,
// cx by cy of them. At its size one unit is one pixel; a picture that may be scaled is drawn
// in its proportions at the largest size its widget holds, centred across it, and the
// pointer's place is given back in the picture's units.
class FormPicture final : public QWidget {
public:
    FormPicture(QWidget* parent, int cx, int cy) : QWidget(parent), m_size(cx, cy)
    {
        setObjectName(QStringLiteral("picture"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true);
        setFixedSize(cx, cy);
    }

    // Lets the picture shrink down to dLeast of its size, and grow with the dialog.
    void SetScalable(double dLeast)
    {
        m_dLeast = std::clamp(dLeast, 0.1, 1.0);
        setMinimumSize(QSize(static_cast<int>(std::ceil(m_size.width() * m_dLeast)),
                             static_cast<int>(std::ceil(m_size.height() * m_dLeast))));
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        updateGeometry();
    }
    QSize sizeHint() const override { return m_size; }
    QSize minimumSizeHint() const override { return minimumSize(); }

    // The scale and the offset at which the picture is drawn in the widget.
    double Scale() const
    {
        if (m_dLeast >= 1.0)
            return 1.0;
        return std::min(static_cast<double>(width()) / m_size.width(), static_cast<double>(height()) / m_size.height());
    }
    QPointF Origin() const { return QPointF((width() - m_size.width() * Scale()) / 2.0, 0.0); }
    CPoint ToPicture(const QPointF& p) const
    {
        const double s = Scale();
        const QPointF q = (p - Origin()) / s;
        return CPoint(static_cast<int>(std::floor(q.x())), static_cast<int>(std::floor(q.y())));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(255, 255, 255));
        CFormDialog* pDlg = FormOf(this);
        if (pDlg == nullptr)
            return;
        const double s = Scale();
        if (s != 1.0) {
            painter.translate(Origin());
            painter.scale(s, s);
        }
        CDC dc;
        CDCSurface surface;
        afx::AttachPainter(dc, surface, &painter, s != 1.0 ? m_size : size());
        pDlg->OnDrawPicture(&dc);
        afx::DetachPainter(dc);
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (CFormDialog* pDlg = FormOf(this))
            pDlg->OnPictureMouseMove(ToPicture(event->position()));
        QWidget::mouseMoveEvent(event);
    }
    void leaveEvent(QEvent* event) override
    {
        if (CFormDialog* pDlg = FormOf(this))
            pDlg->OnPictureMouseLeave();
        QWidget::leaveEvent(event);
    }

private:
    QSize m_size;
    double m_dLeast{1.0};
};

// The dialog: Esc and the close box end it with IDCANCEL through the object.
class FormWindow final : public QDialog {
public:
    explicit FormWindow(QWidget* owner) : QDialog(owner) {}
    // Goes through EndDialog so that m_nResult is set; the plain QDialog::reject would close the
    // window and leave DoModal with -1.
    void reject() override
    {
        if (CFormDialog* pDlg = FormOf(this))
            pDlg->EndDialog(IDCANCEL);
        else
            QDialog::reject();
    }
    void accept() override {} // Enter presses the default button, which says what it does

    FormPicture* picture{nullptr};
    QVBoxLayout* columns[2]{};
    QHBoxLayout* bottom{nullptr};
    QGridLayout* grid{nullptr}; // the current group's rows
    bool aligned{true};         // its fields in columns from row to row, else one after another
    QHBoxLayout* line{nullptr}; // the current row's fields in a group that is not aligned
    // -1 means that the group has no row yet, so the first AddRow gives row 0.
    int row{-1};
    // The next free grid column; column 0 is kept for the row's label.
    int column{0};
};

// Null while the form has no window, which turns the Add functions into a return of -1 and the Set
// functions into no action. FormWindow has no Q_OBJECT of its own, hence dynamic_cast and not
// qobject_cast.
FormWindow* WindowOf(const CFormDialog* pDlg) { return dynamic_cast<FormWindow*>(afx::WidgetOf(pDlg)); }

// The object name is the one link between a field's id and its widget: id 3 is found again as
// "field3".
QString FieldName(int nField) { return QStringLiteral("field%1").arg(nField); }

// Searches by name and by type, so an id of another kind of field gives null just as an unknown id
// does. The getters then return their fallback values.
template <class T>
T* FieldOf(const CFormDialog* pDlg, int nField)
{
    FormWindow* w = WindowOf(pDlg);
    return w != nullptr ? w->findChild<T*>(FieldName(nField)) : nullptr;
}

AfxFolderSink& FolderSink()
{
    static AfxFolderSink sink;
    return sink;
}
} // namespace

CFormDialog::CFormDialog() = default;

CFormDialog::~CFormDialog() { DestroyForm(); }

BOOL CFormDialog::CreateForm(CWnd* pOwner, const char* lpszCaption, int cx, int cy)
{
    if (m_hWnd != nullptr || qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return FALSE;
    if (pOwner == nullptr)
        pOwner = AfxGetMainWnd();
    QWidget* owner = afx::WidgetOf(pOwner);
    // The owner is the top-level window even when pOwner is a view inside it.
    auto* w = new FormWindow(owner != nullptr ? owner->window() : nullptr);
    w->setWindowTitle(Text(lpszCaption));
    w->setWindowModality(Qt::ApplicationModal);
    // Closing must leave the widget alive, since handlers may still read fields after EndDialog;
    // DestroyForm takes it down later.
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(w);
    w->picture = new FormPicture(w, cx > 0 ? cx : 1, cy > 0 ? cy : 1);
    layout->addWidget(w->picture, 0, Qt::AlignHCenter);
    auto* columns = new QHBoxLayout;
    for (QVBoxLayout*& c : w->columns) {
        c = new QVBoxLayout;
        columns->addLayout(c);
    }
    layout->addLayout(columns);
    w->bottom = new QHBoxLayout;
    // The stretch comes first and pushes the buttons added later to the right edge.
    w->bottom->addStretch(1);
    layout->addLayout(w->bottom);
    // The Add functions reach the window through this tie, so it has to exist before OnInitForm
    // runs.
    afx::AttachWidget(this, w);
    // Ids start again from 0 for each window, so ids kept from an earlier one must be replaced by
    // those OnInitForm gets now.
    m_nFields = 0;
    m_nResult = -1;
    // Holds back OnFieldChanged while OnInitForm is still building, when some fields may not exist
    // yet. Button presses are not held back.
    m_bQuiet = TRUE;
    OnInitForm();
    m_bQuiet = FALSE;
    // Added after the groups to keep them at the top of their column; a stretch added earlier
    // would sit above them.
    for (QVBoxLayout* c : w->columns)
        c->addStretch(1);
    return TRUE;
}

namespace {
// What the window manager puts around a dialog: as much as around its owner when that is
// shown, else room for a title bar and thin borders.
QMargins FrameAround(const QWidget* owner)
{
    if (owner != nullptr && owner->isVisible()) {
        const QRect frame = owner->frameGeometry();
        const QRect client = owner->geometry();
        const QMargins known(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                             frame.bottom() - client.bottom());
        if (!known.isNull())
            return known;
    }
    return QMargins(4, 34, 4, 4);
}
} // namespace

void CFormDialog::FitToScreen()
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return;
    QWidget* owner = w->parentWidget() != nullptr ? w->parentWidget()->window() : nullptr;
    const QScreen* screen = owner != nullptr && owner->screen() != nullptr ? owner->screen() : w->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    w->ensurePolished();
    if (QLayout* layout = w->layout())
        layout->activate();
    QSize size = w->sizeHint();
    if (screen != nullptr) {
        // The whole dialog with its frame on the screen's free area, as far as its fields let it.
        const QSize room = screen->availableGeometry().size().shrunkBy(FrameAround(owner));
        size = size.boundedTo(room).expandedTo(w->minimumSizeHint());
    }
    w->resize(size);
}

int CFormDialog::DoModal(CWnd* pOwner, const char* lpszCaption, int cx, int cy)
{
    if (m_hWnd == nullptr && !CreateForm(pOwner, lpszCaption, cx, cy))
        return -1;
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return -1;
    m_nResult = -1;
    FitToScreen();
    if (QWidget* first = FieldOf<QWidget>(this, m_nFirstFocus))
        QTimer::singleShot(0, first, [first] { first->setFocus(Qt::OtherFocusReason); });
    w->exec();
    const int result = m_nResult;
    DestroyForm();
    return result;
}

// The result is stored first because done() lets exec() return, and DoModal reads m_nResult next.
// Calling done() directly also avoids the reject override, which would come back here.
void CFormDialog::EndDialog(int nResult)
{
    m_nResult = nResult;
    if (FormWindow* w = WindowOf(this))
        w->done(nResult);
}

void CFormDialog::DestroyForm()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
}

void CFormDialog::AddGroup(const char* lpszTitle, int nColumn, BOOL bAligned)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return;
    auto* box = new QGroupBox(Text(lpszTitle), w);
    w->grid = new QGridLayout(box);
    w->columns[nColumn == 1 ? 1 : 0]->addWidget(box);
    w->aligned = bAligned != FALSE;
    w->line = nullptr;
    w->row = -1;
    w->column = 0;
}

void CFormDialog::AddRow(const char* lpszLabel)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr || w->grid == nullptr)
        return;
    ++w->row;
    w->column = 1;
    const bool labelled = lpszLabel != nullptr && *lpszLabel != '\0';
    if (labelled)
        w->grid->addWidget(new QLabel(Text(lpszLabel)), w->row, 0);
    w->line = nullptr;
    if (!w->aligned) {
        // The row's fields one after another after its label (from the first column when it
        // has none), the rest of it empty.
        w->line = new QHBoxLayout;
        w->line->addStretch(1);
        if (labelled)
            w->grid->addLayout(w->line, w->row, 1);
        else
            w->grid->addLayout(w->line, w->row, 0, 1, 2);
    }
}

namespace {
// Puts a field (with its short label before it) into the current row.
void Place(FormWindow* w, QWidget* field, const char* lpszLabel, int nField, int span = 1)
{
    field->setObjectName(FieldName(nField));
    if (w->grid == nullptr) {
        w->bottom->addWidget(field);
        return;
    }
    if (w->line != nullptr) {
        if (lpszLabel != nullptr && *lpszLabel != '\0') {
            auto* label = new QLabel(Text(lpszLabel));
            label->setBuddy(field);
            w->line->insertWidget(w->line->count() - 1, label);
        }
        w->line->insertWidget(w->line->count() - 1, field);
        return;
    }
    if (w->row < 0) {
        w->row = 0;
        w->column = 1;
    }
    if (lpszLabel != nullptr && *lpszLabel != '\0') {
        auto* label = new QLabel(Text(lpszLabel));
        label->setBuddy(field);
        w->grid->addWidget(label, w->row, w->column++, Qt::AlignRight);
    }
    w->grid->addWidget(field, w->row, w->column, 1, span);
    w->column += span;
}
} // namespace

int CFormDialog::AddNumber(double dMin, double dMax, int nDecimals, double dValue, const char* lpszLabel,
                           const char* lpszSuffix)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return -1;
    const int nField = m_nFields++;
    auto* spin = new QDoubleSpinBox;
    // Numbers read and shown with the full stop, whatever the regional settings say.
    spin->setLocale(QLocale::c());
    // The order matters: the box rounds to its decimals and cuts to its range at once. With the
    // toolkit's defaults still in place, 0.126 would become 0.13 and 250 would become 99.99.
    spin->setDecimals(nDecimals);
    spin->setRange(dMin, dMax);
    spin->setSingleStep(1.0);
    spin->setValue(dValue);
    spin->setAccelerated(true);
    // Typing 120 reports one change when the entry is finished, not also 1 and 12 on the way.
    spin->setKeyboardTracking(false);
    if (lpszSuffix != nullptr)
        spin->setSuffix(Text(lpszSuffix));
    // Connected after the first value is set, so that the starting value is not reported as a
    // change.
    QObject::connect(spin, qOverload<double>(&QDoubleSpinBox::valueChanged), spin, [spin, nField](double) {
        if (CFormDialog* pDlg = FormOf(spin))
            pDlg->FieldChanged(nField);
    });
    Place(w, spin, lpszLabel, nField);
    return nField;
}

int CFormDialog::AddChoice(const std::vector<CString>& items, int nSel, const char* lpszLabel)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return -1;
    const int nField = m_nFields++;
    auto* combo = new QComboBox;
    for (const CString& item : items)
        combo->addItem(Text(item.GetString()));
    combo->setCurrentIndex(nSel);
    QObject::connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), combo, [combo, nField](int) {
        if (CFormDialog* pDlg = FormOf(combo))
            pDlg->FieldChanged(nField);
    });
    Place(w, combo, lpszLabel, nField);
    return nField;
}

int CFormDialog::AddCheck(const char* lpszText, BOOL bChecked)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return -1;
    const int nField = m_nFields++;
    auto* check = new QCheckBox(Text(lpszText));
    check->setChecked(bChecked != FALSE);
    QObject::connect(check, &QCheckBox::toggled, check, [check, nField](bool) {
        if (CFormDialog* pDlg = FormOf(check))
            pDlg->FieldChanged(nField);
    });
    Place(w, check, nullptr, nField);
    return nField;
}

int CFormDialog::AddNote(const char* lpszText, BOOL bWide)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return -1;
    const int nField = m_nFields++;
    auto* label = new QLabel(Text(lpszText));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    if (bWide)
        label->setWordWrap(true);
    // A wide note spans eight grid columns, so a field added after it in column 1 would land in
    // column 9.
    Place(w, label, nullptr, nField, bWide ? 8 : 1);
    return nField;
}

// Goes to the bottom row even while a group is open, unlike the fields that Place puts in. It
// takes its id from the same counter as they do.
int CFormDialog::AddBottomButton(const char* lpszText, BOOL bDefault)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr)
        return -1;
    const int nField = m_nFields++;
    auto* button = new QPushButton(Text(lpszText), w);
    button->setObjectName(FieldName(nField));
    button->setDefault(bDefault != FALSE);
    // Without this, a button that is not the default could take over Enter when it has the focus.
    button->setAutoDefault(bDefault != FALSE);
    QObject::connect(button, &QPushButton::clicked, button, [button, nField] {
        if (CFormDialog* pDlg = FormOf(button))
            pDlg->ButtonPressed(nField);
    });
    w->bottom->addWidget(button);
    return nField;
}

double CFormDialog::GetNumber(int nField) const
{
    const auto* spin = FieldOf<QDoubleSpinBox>(this, nField);
    return spin != nullptr ? spin->value() : 0.0;
}

// Blocking the signals keeps a handler that corrects a field from calling itself again. The box
// still cuts and rounds the value, so GetNumber may return something other than dValue.
void CFormDialog::SetNumber(int nField, double dValue)
{
    if (auto* spin = FieldOf<QDoubleSpinBox>(this, nField)) {
        const QSignalBlocker block(spin);
        spin->setValue(dValue);
    }
}

void CFormDialog::SetNumberWidth(int nField, int nChars)
{
    auto* spin = FieldOf<QDoubleSpinBox>(this, nField);
    if (spin == nullptr)
        return;
    // The arrows, the frame and the suffix take what the range's longest number leaves over.
    const QFontMetrics fm(spin->font());
    const QString widest = spin->textFromValue(spin->maximum()) + spin->suffix();
    const QString wanted = QString(nChars, QLatin1Char('0')) + spin->suffix();
    const int around = spin->minimumSizeHint().width() - fm.horizontalAdvance(widest);
    spin->setMinimumWidth(std::max(around, 0) + fm.horizontalAdvance(wanted));
    spin->setMaximumWidth(spin->minimumWidth());
}

void CFormDialog::SetNumberStep(int nField, double dStep)
{
    if (auto* spin = FieldOf<QDoubleSpinBox>(this, nField))
        spin->setSingleStep(dStep);
}

int CFormDialog::GetChoice(int nField) const
{
    const auto* combo = FieldOf<QComboBox>(this, nField);
    return combo != nullptr ? combo->currentIndex() : -1;
}

void CFormDialog::SetChoice(int nField, int nSel)
{
    if (auto* combo = FieldOf<QComboBox>(this, nField)) {
        const QSignalBlocker block(combo);
        combo->setCurrentIndex(nSel);
    }
}

BOOL CFormDialog::GetCheck(int nField) const
{
    const auto* check = FieldOf<QCheckBox>(this, nField);
    return check != nullptr && check->isChecked() ? TRUE : FALSE;
}

void CFormDialog::SetCheck(int nField, BOOL bChecked)
{
    if (auto* check = FieldOf<QCheckBox>(this, nField)) {
        const QSignalBlocker block(check);
        check->setChecked(bChecked != FALSE);
    }
}

void CFormDialog::SetNote(int nField, const char* lpszText)
{
    if (auto* label = FieldOf<QLabel>(this, nField))
        label->setText(Text(lpszText));
}

// Works for every kind of field, as it searches by plain QWidget. A short label in front of the
// field is a separate widget and keeps its look.
void CFormDialog::EnableField(int nField, BOOL bEnable)
{
    if (auto* field = FieldOf<QWidget>(this, nField))
        field->setEnabled(bEnable != FALSE);
}

void CFormDialog::SetPictureScaling(double dLeast)
{
    FormWindow* w = WindowOf(this);
    if (w == nullptr || w->picture == nullptr)
        return;
    w->picture->SetScalable(dLeast);
    // Across the dialog's width, and the height the fields leave it.
    if (auto* layout = qobject_cast<QVBoxLayout*>(w->layout())) {
        layout->setAlignment(w->picture, Qt::Alignment());
        layout->setStretchFactor(w->picture, 1);
    }
}

void CFormDialog::InvalidatePicture()
{
    FormWindow* w = WindowOf(this);
    // Several requests before the next paint are merged into one, so calling this for each changed
    // field costs little.
    if (w != nullptr && w->picture != nullptr)
        w->picture->update();
}

void CFormDialog::FieldChanged(int nField)
{
    if (!m_bQuiet)
        OnFieldChanged(nField);
}

void CFormDialog::ButtonPressed(int nField) { OnButton(nField); }

void CFormDialog::OnInitForm() {}

void CFormDialog::OnFieldChanged(int) {}

void CFormDialog::OnButton(int) {}

void CFormDialog::OnDrawPicture(CDC*) {}

void CFormDialog::OnPictureMouseMove(CPoint) {}

void CFormDialog::OnPictureMouseLeave() {}

// ---------------------------------------------------------------------------------------
// The folder question

AfxFolderSink AfxSetFolderSink(AfxFolderSink sink)
{
    // The moved-from sink is in an unspecified state until the next line assigns it. Returning the
    // old one lets the caller put it back afterwards.
    AfxFolderSink old = std::move(FolderSink());
    FolderSink() = std::move(sink);
    return old;
}

CString AfxChooseFolder(const char* lpszCaption, const char* lpszStart)
{
    QString chosen;
    if (FolderSink()) {
        chosen = afx::ToQString(FolderSink()(lpszCaption));
    } else {
        QWidget* owner = afx::WidgetOf(AfxGetMainWnd());
        if (QWidget* modal = QApplication::activeModalWidget())
            owner = modal;
        QFileDialog dlg(owner, Text(lpszCaption), QString::fromUtf8(lpszStart != nullptr ? lpszStart : ""));
        // The toolkit's own dialog, in Japanese like the program's other file dialogs.
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().constFirst();
    }
    // The folder is given as chosen: whether it can be entered and written, and whether it
    // becomes the current folder, is for the caller to find out and say.
    if (chosen.isEmpty())
        return CString();
    return afx::FromQString(QDir::cleanPath(QDir(chosen).absolutePath()));
}
