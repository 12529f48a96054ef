// A small form for the platform tests: OK (default), Cancel (cancel), Ignore, a notes text, a plain
// line and a line that takes Escape while changed; it counts its show and close events.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <functional>

#include "platform/form.h"

namespace arcsaga::test {

// A line that, like a changed masked edit, uses Escape itself while it holds a change.
class EscapeLine : public QLineEdit, public TEscapeTaker {
public:
    using QLineEdit::QLineEdit;
    bool changed = false;
    bool TakeEscape() override
    {
        if (!changed)
            return false;
        changed = false;
        return true;
    }
};

class TestForm : public TForm {
public:
    explicit TestForm(QWidget* owner = nullptr) : TForm(owner)
    {
        resize(300, 200);
        memo = Add<QPlainTextEdit>("memo", 10, 10);
        line = Add<QLineEdit>("line", 10, 60);
        taker = Add<EscapeLine>("taker", 10, 90);
        ok = Add<QPushButton>("ok", 10, 160);
        cancel = Add<QPushButton>("cancel", 100, 160);
        ignore = Add<QPushButton>("ignore", 190, 160);
        SetDefaultButton(ok);
        SetCancelButton(cancel);
        SetButtonModalResult(ok, mrOk);
        SetButtonModalResult(cancel, mrCancel);
        SetButtonModalResult(ignore, mrIgnore);
    }

    int shows = 0;
    int closes = 0;
    std::function<void(TestForm&)> onShow;

    QPlainTextEdit* memo;
    QLineEdit* line;
    EscapeLine* taker;
    QPushButton* ok;
    QPushButton* cancel;
    QPushButton* ignore;

protected:
    void FormShow() override
    {
        ++shows;
        if (onShow)
            onShow(*this);
    }
    void FormClose() override { ++closes; }

private:
    template <class W>
    W* Add(const char* name, int x, int y)
    {
        auto* w = new W(this);
        w->setObjectName(QString::fromLatin1(name));
        w->move(x, y);
        if constexpr (std::is_base_of_v<QAbstractButton, W>)
            w->setText(QString::fromLatin1(name));
        else
            w->resize(200, 25);
        return w;
    }
};

}  // namespace arcsaga::test
