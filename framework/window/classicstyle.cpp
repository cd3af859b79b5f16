/*
 * Wraps the toolkit's Windows style in a proxy that answers requests for the two tool bar
 * extension icons with a deferred icon and passes other standard icons on to the base style. A
 * deferred icon keeps the base style, the pixmap's number and the layout direction, fetches the
 * real icon at the first paint, size or pixmap request, and serves later ones from it.
 */
#include "framework/window/classicstyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {
class ClassicStyle final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    QIcon standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const override;
};

// The icon that the classic style under the proxy gives for a standard pixmap, asked for on
// the first call that needs its pixels or sizes. Its direction is the one of the moment it
// was made, as the style would have read it then.
class DeferredStandardIcon final : public QIconEngine {
public:
    DeferredStandardIcon(QStyle* base, QStyle::StandardPixmap sp, Qt::LayoutDirection direction)
        : m_base(base), m_sp(sp), m_direction(direction)
    {
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        Icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().pixmap(size, 1.0, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        // The size comes in device pixels, but QIcon takes a logical size and a ratio: 32 at scale
        // 2 is asked for as 16 at ratio 2.
        return Icon().pixmap(scale > 0 ? size / scale : size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Icon().availableSizes(mode, state);
    }
    // Answered without fetching the icon, so that a mere null check loads no image.
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("tavrel-deferred-standard-icon"); }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }

private:
    const QIcon& Icon()
    {
        if (!m_read) {
            // Set before the request, so that an empty result also counts as read and is not asked
            // for again.
            m_read = true;
            // The style gone (the application's replaced): the application's own.
            QStyle* style = m_base != nullptr ? m_base.data() : QApplication::style();
            // The proxy would answer with another deferred icon, so its base is asked.
            if (auto* classic = dynamic_cast<ClassicStyle*>(style))
                style = classic->baseStyle();
            QStyleOption option;
            option.direction = m_direction;
            if (style != nullptr)
                m_icon = style->standardIcon(m_sp, &option, nullptr);
        }
        return m_icon;
    }

    QPointer<QStyle> m_base;
    QStyle::StandardPixmap m_sp;
    Qt::LayoutDirection m_direction;
    bool m_read{false};
    QIcon m_icon;
};

QIcon ClassicStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption* option, const QWidget* widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton || standardIcon == SP_ToolBarVerticalExtensionButton) {
        // The option belongs to the caller and may be gone by the first paint, so only its
        // direction is kept.
        const Qt::LayoutDirection direction =
            option != nullptr ? option->direction : QGuiApplication::layoutDirection();
        return QIcon(new DeferredStandardIcon(baseStyle(), standardIcon, direction));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}
} // namespace

QStyle* afx::NewClassicStyle()
{
    QStyle* windows = QStyleFactory::create(QStringLiteral("Windows"));
    // The proxy takes ownership of the base style.
    return windows != nullptr ? new ClassicStyle(windows) : nullptr;
}

QString afx::ApplicationStyleName()
{
    const QStyle* style = QApplication::style();
    // The base's name is one the style factory can create from; the proxy class is unknown to it.
    if (const auto* classic = dynamic_cast<const ClassicStyle*>(style))
        style = classic->baseStyle();
    return style != nullptr ? style->name() : QString();
}
