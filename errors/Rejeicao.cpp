/*
 * Turns a rejection code into the text that is logged and answered. A code built plainly is looked
 * up in a table of catalogue entries, while the two factories add the reading's own data and set
 * m_composta, which makes texto() compose the message instead.
 */
#include "errors/Rejeicao.h"

#include "errors/CatalogoErros.h"

#include <stdexcept>

namespace {

// Linear search; a code outside the table, such as 29, gives nullptr, which texto() turns into an
// exception.
const QString *mensagemDoCodigo(int codigo)
{
    static const struct
    {
        int codigo;
        const QString *mensagem;
    } catalogo[] = {
        {1, &ERROR_0001},    {2, &ERROR_0002},    {3, &ERROR_0003},    {4, &ERROR_0004},    {5, &ERROR_0005},
        {6, &ERROR_0006},    {7, &ERROR_0007},    {8, &ERROR_0008},    {9, &ERROR_0009},    {10, &ERROR_0010},
        {11, &ERROR_0011},   {12, &ERROR_0012},   {13, &ERROR_0013},   {14, &ERROR_0014},   {15, &ERROR_0015},
        {16, &ERROR_0016},   {17, &ERROR_0017},   {18, &ERROR_0018},   {19, &ERROR_0019},   {20, &ERROR_0020},
        {21, &ERROR_0021},   {22, &ERROR_0022},   {23, &ERROR_0023},   {24, &ERROR_0024},   {25, &ERROR_0025},
        {26, &ERROR_0026},   {27, &ERROR_0027},   {28, &ERROR_0028},   {9992, &ERROR_9992}, {9993, &ERROR_9993},
        {9994, &ERROR_9994}, {9995, &ERROR_9995}, {9996, &ERROR_9996}, {9997, &ERROR_9997}, {9998, &ERROR_9998},
        {9999, &ERROR_9999},
    };
    for (const auto &c : catalogo) {
        if (c.codigo == codigo)
            return c.mensagem;
    }
    return nullptr;
}

} // namespace

Rejeicao Rejeicao::codigoBarrasInvalido(const QString &codigoBarras)
{
    Rejeicao r(19);
    r.m_detalhe = codigoBarras;
    r.m_composta = true;
    return r;
}

Rejeicao Rejeicao::ordemIncompleta(const QString &idOrdem, double kgRestantes)
{
    Rejeicao r(22);
    r.m_detalhe = idOrdem;
    r.m_kgRestantes = kgRestantes;
    r.m_composta = true;
    return r;
}

QString Rejeicao::texto() const
{
    // The flag is needed besides the code: Rejeicao(19) made directly has no bar code to show and
    // gets the plain catalogue text.
    if (m_composta && m_codigo == 19)
        return MensagemErro0019(m_detalhe);
    if (m_composta && m_codigo == 22)
        return MensagemErro0022(m_detalhe, m_kgRestantes);
    if (const QString *catalogo = mensagemDoCodigo(m_codigo))
        return *catalogo;
    throw std::logic_error("error code " + std::to_string(m_codigo) + " is not in the catalogue");
}
