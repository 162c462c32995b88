#pragma once

#include "library/Globals.h"

#include <QDateTime>
#include <QObject>
#include <memory>

namespace platform {
class WidgetOperatorUi;
}

// The library's application object: creates the global objects at load, in
// a fixed order, owns them, and carries out the three entry points. Main
// thread only; needs a QApplication. Database errors propagate to the caller
// as platform::DatabaseError.
class LibraryApplication : public QObject
{
    Q_OBJECT
public:
    LibraryApplication();
    ~LibraryApplication() override;

    void DBSync(qint32 ignored1, qint32 databaseHandle, qint32 ignored3);
    void Ex_F_ProducaoAutomatizada(qint32 ignored, quint8 modal);
    // Empties each global, then frees its object, in creation order.
    void LibExit();

    // The server clock may differ from the workstation's by 0.125 day (3 h)
    // either way; exactly 3 h still passes.
    static bool relogioDoServidorAceitavel(const QDateTime &servidor, const QDateTime &local);

private:
    std::unique_ptr<platform::WidgetOperatorUi> m_operatorUi;
    std::unique_ptr<TF_PesquisaGlobal> m_pesquisaGlobal;
    std::unique_ptr<TF_PesquisaGlobal2> m_pesquisaGlobal2;
    std::unique_ptr<TF_PesquisaGlobal5> m_pesquisaGlobal5;
    std::unique_ptr<TF_PesquisaGlobal5Report> m_pesquisaGlobal5Report;
    std::unique_ptr<TF_Erro> m_erro;
    std::unique_ptr<TDataModule_Library> m_dataModule;
};
