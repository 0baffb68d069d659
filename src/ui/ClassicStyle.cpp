/*
 * A proxy style whose standard icons, when asked for without an option, are lazy icon engines.
 * Each engine asks the base style for the real icon on its first paint or query. applyClassicLook
 * installs this style and the classic font for the whole application.
 */
#include "ClassicStyle.h"

#include "ClassicLook.h"

#include <QApplication>
#include <QIconEngine>
#include <QPointer>

namespace {

// Stands for a standard icon of the base style and asks the style for it at first use.
class DeferredStandardIcon : public QIconEngine
{
public:
    // QPointer<QWidget> needs a non-const widget; the widget is only passed back to standardIcon.
    DeferredStandardIcon(QStyle* style, QStyle::StandardPixmap which, const QWidget* widget)
        : style_(style), which_(which), widget_(const_cast<QWidget*>(widget))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    // A clone copies the fetched flag and icon, so a copy made after first use does not fetch
    // again.
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

private:
    const QIcon& icon()
    {
        // The icon is fetched at most once. If the style has gone, the icon stays empty. If the
        // widget has gone, the style is asked with a null widget.
        if (!fetched_ && style_) {
            icon_ = style_->standardIcon(which_, nullptr, widget_.data());
            fetched_ = true;
        }
        return icon_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap which_;
    QPointer<QWidget> widget_;
    QIcon icon_;
    bool fetched_ = false;
};

} // namespace

QIcon ClassicStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const
{
    // An option lives only for this call, so an icon asked for with one comes at once.
    if (option)
        return QProxyStyle::standardIcon(icon, option, widget);
    // The engine asks the base style directly, so a later call through this proxy does not come
    // back here.
    return QIcon(new DeferredStandardIcon(baseStyle(), icon, widget));
}

void applyClassicLook()
{
    // QApplication takes ownership of the style, so it is not deleted here.
    QApplication::setStyle(new ClassicStyle);
    QApplication::setFont(classicFont());
}
