/*
 * Loads the tag client library once per full path and forwards calls to the functions found in it.
 * carrega gets the path from caminho, looks in a cache shared by the process and, on a miss, loads
 * the file and fills the function pointers. The wrappers test their pointer before calling, so a
 * library that lacks a function still loads and only that operation fails.
 */
#include "conveyor/BibliotecaTagClient.h"

#include "platform/process/InstallPaths.h"
#include "platform/process/Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

QString BibliotecaTagClient::arquivoConfigurado()
{
    // An empty setting counts as not set and gives the default name.
    const QString arquivo = platform::Settings::value(QStringLiteral("plc/tag_client")).toString();
    return arquivo.isEmpty() ? QStringLiteral("libquorvant-tagclient.so") : arquivo;
}

QString BibliotecaTagClient::caminho(const QString &arquivo)
{
    return platform::InstallPaths::library(arquivo);
}

const BibliotecaTagClient &BibliotecaTagClient::carrega(const QString &arquivo)
{
    // The lock is held through the load too, so two threads asking for the same file cannot both
    // load it.
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<BibliotecaTagClient>> carregadas;
    const QString completo = caminho(arquivo);
    std::lock_guard lock(mutex);
    if (const auto it = carregadas.find(completo); it != carregadas.end())
        return *it->second;
    // Tested apart from load() so that a missing file gets the message naming arquivo. Both throws
    // come before the emplace, so a failure is not remembered and the next call tries again.
    if (!QFileInfo::exists(completo)) {
        throw std::runtime_error(
            QStringLiteral("Ocorreu uma falha na carga da biblioteca dinâmica \"%1\"!").arg(arquivo).toStdString());
    }
    // Never unloaded: the library stays until the process ends.
    QLibrary biblioteca(completo);
    if (!biblioteca.load())
        throw std::runtime_error(biblioteca.errorString().toStdString());
    // std::make_unique cannot reach the private constructor.
    auto b = std::unique_ptr<BibliotecaTagClient>(new BibliotecaTagClient);
    const auto procura = [&biblioteca](auto &funcao, const char *nome) {
        // resolve gives null for a name that is not exported.
        funcao = reinterpret_cast<std::remove_reference_t<decltype(funcao)>>(biblioteca.resolve(nome));
    };
    procura(b->m_ConnectOPC, "ConnectOPC");
    procura(b->m_AddOPCGroup, "AddOPCGroup");
    procura(b->m_AddOPCItem, "AddOPCItem");
    procura(b->m_ReadOPCItem, "ReadOPCItem");
    procura(b->m_ConvertFileTimeToVBDate, "ConvertFileTimeToVBDate");
    procura(b->m_WriteOPCItem, "WriteOPCItem");
    procura(b->m_RemoveOPCItem, "RemoveOPCItem");
    procura(b->m_RemoveOPCGroup, "RemoveOPCGroup");
    procura(b->m_DisconnectOPC, "DisconnectOPC");
    procura(b->m_NumberOfOPCItems, "NumberOfOPCItems");
    procura(b->m_GetOPCItemName, "GetOPCItemName");
    // The reference stays valid, as entries are not removed and the object sits behind a
    // unique_ptr.
    return *carregadas.emplace(completo, std::move(b)).first->second;
}

qint32 BibliotecaTagClient::ConnectOPC(const QByteArray &maquina, const QByteArray &servidor, bool buffer) const
{
    // The buffering flag goes as a Boolean with all bits set.
    return m_ConnectOPC ? m_ConnectOPC(maquina.constData(), servidor.constData(), buffer ? -1 : 0) : -1;
}

qint32 BibliotecaTagClient::AddOPCGroup(qint32 conexao, const QByteArray &grupo, qint32 &taxa, float &banda) const
{
    return m_AddOPCGroup ? m_AddOPCGroup(conexao, grupo.constData(), &taxa, &banda) : -1;
}

qint32 BibliotecaTagClient::AddOPCItem(qint32 conexao, qint32 grupo, const QByteArray &item) const
{
    return m_AddOPCItem ? m_AddOPCItem(conexao, grupo, item.constData()) : -1;
}

qint32 BibliotecaTagClient::ReadOPCItem(qint32 conexao, qint32 grupo, qint32 item, QvTagValue &valor, qint64 &horario,
                                        qint32 &qualidade) const
{
    // valor, horario and qualidade stay untouched in this case.
    if (!m_ReadOPCItem)
        return -1;
    // Locals of the C types, since qint64 and int64_t can be distinct types whose pointers do not
    // convert. q starts as bad, so a call that does not write it reports bad quality.
    int64_t h = 0;
    int32_t q = QV_QUALITY_BAD;
    const qint32 r = m_ReadOPCItem(conexao, grupo, item, &valor, &h, &q);
    horario = h;
    qualidade = q;
    return r;
}

qint32 BibliotecaTagClient::ConvertFileTimeToVBDate(const qint64 &horario, double &data) const
{
    const int64_t h = horario;
    return m_ConvertFileTimeToVBDate ? m_ConvertFileTimeToVBDate(&h, &data) : -1;
}

qint32 BibliotecaTagClient::WriteOPCItem(qint32 conexao, qint32 grupo, qint32 item, const QvTagValue &valor) const
{
    return m_WriteOPCItem ? m_WriteOPCItem(conexao, grupo, item, &valor, 0) : -1;
}

qint32 BibliotecaTagClient::RemoveOPCItem(qint32 conexao, qint32 grupo, qint32 item) const
{
    return m_RemoveOPCItem ? m_RemoveOPCItem(conexao, grupo, item) : -1;
}

qint32 BibliotecaTagClient::RemoveOPCGroup(qint32 conexao, qint32 grupo) const
{
    return m_RemoveOPCGroup ? m_RemoveOPCGroup(conexao, grupo) : -1;
}

qint32 BibliotecaTagClient::DisconnectOPC(qint32 conexao) const
{
    return m_DisconnectOPC ? m_DisconnectOPC(conexao) : -1;
}
