// Test support: Qt's model tester on a model for a test's time. It checks the model's answers
// (counts, indexes, parents, data) at once and again after each signal the model sends (a reset,
// a sort, a narrowing), and each breach of the item-model contract fails the test in Qt's words.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QtGlobal>

#include <cstring>
#include <memory>

namespace arcsaga::test {

class ModelCheck {
public:
    explicit ModelCheck(QAbstractItemModel* model)
    {
        // Once per process, so that checks side by side never forward to each other.
        static const QtMessageHandler installed = [] {
            previous_ = qInstallMessageHandler(&Report);
            return &Report;
        }();
        (void)installed;
        tester_ = std::make_unique<QAbstractItemModelTester>(
            model, QAbstractItemModelTester::FailureReportingMode::Warning);
    }
    ModelCheck(const ModelCheck&) = delete;
    ModelCheck& operator=(const ModelCheck&) = delete;

private:
    // The tester's findings come as warnings of its own category; every other message goes on.
    static void Report(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (context.category != nullptr && std::strcmp(context.category, "qt.modeltest") == 0) {
            ADD_FAILURE() << "model tester: " << message.toStdString();
            return;
        }
        if (previous_ != nullptr)
            previous_(type, context, message);
    }

    static inline QtMessageHandler previous_ = nullptr;
    std::unique_ptr<QAbstractItemModelTester> tester_;
};

}  // namespace arcsaga::test
