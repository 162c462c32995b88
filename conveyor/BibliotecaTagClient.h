#pragma once

#include "tagclient/TagClient.h"

#include <QByteArray>
#include <QString>

// The PLC tag client library, loaded at run time by path and kept loaded
// until the process ends. Each call goes to the library's function of that
// name; a function the library does not export is absent and its call fails
// (-1) without calling anything. Thread-safe: the functions are looked up
// once, at load.
class BibliotecaTagClient
{
public:
    // The file of setting plc/tag_client (default libquorvant-tagclient.so);
    // a relative name is taken beside the running executable, else in the
    // installed package's library folder.
    static QString arquivoConfigurado();
    static QString caminho(const QString &arquivo);

    // The library of arquivo, loaded on first use. Throws std::runtime_error:
    // "Ocorreu uma falha na carga da biblioteca dinâmica "arquivo"!" when the
    // file does not exist, the loader's message when it cannot be loaded.
    static const BibliotecaTagClient &carrega(const QString &arquivo);

    qint32 ConnectOPC(const QByteArray &maquina, const QByteArray &servidor, bool buffer) const;
    qint32 AddOPCGroup(qint32 conexao, const QByteArray &grupo, qint32 &taxa, float &banda) const;
    qint32 AddOPCItem(qint32 conexao, qint32 grupo, const QByteArray &item) const;
    qint32 ReadOPCItem(qint32 conexao, qint32 grupo, qint32 item, QvTagValue &valor, qint64 &horario,
                       qint32 &qualidade) const;
    qint32 ConvertFileTimeToVBDate(const qint64 &horario, double &data) const;
    qint32 WriteOPCItem(qint32 conexao, qint32 grupo, qint32 item, const QvTagValue &valor) const;
    qint32 RemoveOPCItem(qint32 conexao, qint32 grupo, qint32 item) const;
    qint32 RemoveOPCGroup(qint32 conexao, qint32 grupo) const;
    qint32 DisconnectOPC(qint32 conexao) const;

private:
    BibliotecaTagClient() = default;

    decltype(&::ConnectOPC) m_ConnectOPC = nullptr;
    decltype(&::AddOPCGroup) m_AddOPCGroup = nullptr;
    decltype(&::AddOPCItem) m_AddOPCItem = nullptr;
    decltype(&::ReadOPCItem) m_ReadOPCItem = nullptr;
    decltype(&::ConvertFileTimeToVBDate) m_ConvertFileTimeToVBDate = nullptr;
    decltype(&::WriteOPCItem) m_WriteOPCItem = nullptr;
    decltype(&::RemoveOPCItem) m_RemoveOPCItem = nullptr;
    decltype(&::RemoveOPCGroup) m_RemoveOPCGroup = nullptr;
    decltype(&::DisconnectOPC) m_DisconnectOPC = nullptr;
    // Looked up as the library offers them; the line needs neither.
    decltype(&::NumberOfOPCItems) m_NumberOfOPCItems = nullptr;
    decltype(&::GetOPCItemName) m_GetOPCItemName = nullptr;
};
