#pragma once

#include "TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

// Where a suite leaves a file for the build's artifacts; the backend is part
// of the name, as both backends run at once.
inline QString artefato(const QString &nome)
{
    const QString pasta = QStringLiteral(QUORVANT_ARTIFACTS_DIR);
    QDir().mkpath(pasta);
    const QString sufixo = TestDatabase::backend() == platform::Dialect::Backend::PostgreSql
                               ? QStringLiteral("postgresql")
                               : QStringLiteral("sqlite");
    return QDir(pasta).filePath(nome.arg(sufixo));
}

// Runs fn once the next modal window is up (from inside its event loop),
// then closes whatever modal window is still open, so a failed check never
// leaves the test waiting.
inline void quandoModal(std::function<void(QWidget *)> fn)
{
    QTimer::singleShot(0, [fn] {
        QWidget *modal = QApplication::activeModalWidget();
        fn(modal);
        while (QWidget *aberto = QApplication::activeModalWidget())
            aberto->close();
    });
}
