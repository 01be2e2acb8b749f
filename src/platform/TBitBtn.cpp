#include "TBitBtn.h"

#include "ErrorReport.h"

#include <QIcon>
#include <QPixmap>

TBitBtn::TBitBtn(QWidget* parent, const QString& name, int left, int top, int width, int height,
                 const QString& caption)
    : QPushButton(caption, parent)
{
    setObjectName(name);
    setGeometry(left, top, width, height);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            ErrorReport::guard(OnClick);
    });
}

void TBitBtn::setGlyph(const QPixmap& strip, int numGlyphs)
{
    if (strip.isNull() || numGlyphs < 1)
        return;
    const int w = strip.width() / numGlyphs;
    const int h = strip.height();
    static constexpr QIcon::Mode kModes[] = {QIcon::Normal, QIcon::Disabled, QIcon::Active};
    QIcon icon;
    for (int i = 0; i < numGlyphs && i < 3; ++i)
        icon.addPixmap(strip.copy(i * w, 0, w, h), kModes[i]);
    setIcon(icon);
    setIconSize(QSize(w, h));
}

void TBitBtn::Click()
{
    if (isEnabled())
        click();
}
