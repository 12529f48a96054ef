// The About box: the program's credits scrolling over a picture.
#pragma once

#include <QtGlobal>
#include <memory>

#include "platform/form.h"

class QTimer;

namespace Ui {
class frmAboutMan;
}

namespace arcsaga {

class TfrmAboutMan : public TForm {
    Q_OBJECT
public:
    explicit TfrmAboutMan(QWidget* owner);
    ~TfrmAboutMan() override;

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    void Timer1Timer();
    void Button1Click();

    std::unique_ptr<Ui::frmAboutMan> ui;
    QTimer* Timer1 = nullptr;
    // Vertical offset of the credits in pixels, 0 or negative.
    qint32 ScrollOffset = 0;
};

}  // namespace arcsaga
