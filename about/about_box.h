// The About box: the program's credits scrolling over a picture.
#pragma once

#include <QtGlobal>
#include <memory>

#include "platform/form.h"

class QTimer;

namespace Ui {
class AboutBoxForm;
}

namespace arcsaga {

class TAboutBox : public TForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* owner);
    ~TAboutBox() override;

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void Timer1Timer();
    void Button1Click();

    std::unique_ptr<Ui::AboutBoxForm> ui;
    QTimer* Timer1 = nullptr;
    // Vertical offset of the credits in pixels, 0 or negative.
    qint32 ScrollOffset = 0;
};

}  // namespace arcsaga
