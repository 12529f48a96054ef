// Usage notes: the values to write down before a search and the advice to back up, Yes or No.
#pragma once

#include <memory>

#include "platform/form.h"

namespace Ui {
class Form2;
}

namespace arcsaga {

class TForm2 : public TForm {
    Q_OBJECT
public:
    explicit TForm2(QWidget* owner);
    ~TForm2() override;

protected:
    void FormCreate() override;
    void FormClose() override;

private:
    std::unique_ptr<Ui::Form2> ui;
};

}  // namespace arcsaga
