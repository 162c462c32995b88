// A tag client that records every call it gets, in order, and passes it to
// the real tag client beside it (libquorvant-tagclient.so). The tests load it
// as the line's tag client and read the record through GravadorRegistro.
#include "tagclient/TagClient.h"

#include <dlfcn.h>
#include <mutex>
#include <string>

#define EXPORTA extern "C" __attribute__((visibility("default")))

namespace {

std::mutex mutex;
std::string registro;

void anota(const std::string &linha)
{
    std::lock_guard lock(mutex);
    registro += linha + "\n";
}

void *real(const char *nome)
{
    static void *biblioteca = [] {
        Dl_info info{};
        dladdr(reinterpret_cast<void *>(&anota), &info);
        std::string caminho = info.dli_fname;
        caminho = caminho.substr(0, caminho.rfind('/') + 1) + "libquorvant-tagclient.so";
        return dlopen(caminho.c_str(), RTLD_NOW | RTLD_LOCAL);
    }();
    return biblioteca ? dlsym(biblioteca, nome) : nullptr;
}

template <typename F> F funcao(const char *nome)
{
    return reinterpret_cast<F>(real(nome));
}

} // namespace

EXPORTA const char *GravadorRegistro()
{
    static std::string copia;
    std::lock_guard lock(mutex);
    copia = registro;
    return copia.c_str();
}

EXPORTA void GravadorLimpa()
{
    std::lock_guard lock(mutex);
    registro.clear();
}

EXPORTA int32_t ConnectOPC(const char *m, const char *s, int32_t b)
{
    const int32_t r = funcao<decltype(&ConnectOPC)>("ConnectOPC")(m, s, b);
    anota("ConnectOPC " + std::string(s) + " -> " + std::to_string(r));
    return r;
}

EXPORTA int32_t AddOPCGroup(int32_t c, const char *g, int32_t *rate, float *band)
{
    const int32_t r = funcao<decltype(&AddOPCGroup)>("AddOPCGroup")(c, g, rate, band);
    anota("AddOPCGroup " + std::to_string(c) + " -> " + std::to_string(r));
    return r;
}

EXPORTA int32_t AddOPCItem(int32_t c, int32_t g, const char *item)
{
    const int32_t r = funcao<decltype(&AddOPCItem)>("AddOPCItem")(c, g, item);
    anota("AddOPCItem " + std::string(item) + " -> " + std::to_string(r));
    return r;
}

EXPORTA int32_t ReadOPCItem(int32_t c, int32_t g, int32_t i, QvTagValue *v, int64_t *t, int32_t *q)
{
    return funcao<decltype(&ReadOPCItem)>("ReadOPCItem")(c, g, i, v, t, q);
}

EXPORTA int32_t ConvertFileTimeToVBDate(const int64_t *t, double *d)
{
    return funcao<decltype(&ConvertFileTimeToVBDate)>("ConvertFileTimeToVBDate")(t, d);
}

EXPORTA int32_t WriteOPCItem(int32_t c, int32_t g, int32_t i, const QvTagValue *v, int32_t f)
{
    const int32_t r = funcao<decltype(&WriteOPCItem)>("WriteOPCItem")(c, g, i, v, f);
    anota("WriteOPCItem " + std::to_string(i) + " " + std::string(v->text) + " -> " + std::to_string(r));
    return r;
}

EXPORTA int32_t RemoveOPCItem(int32_t c, int32_t g, int32_t i)
{
    const int32_t r = funcao<decltype(&RemoveOPCItem)>("RemoveOPCItem")(c, g, i);
    anota("RemoveOPCItem " + std::to_string(i) + " -> " + std::to_string(r));
    return r;
}

EXPORTA int32_t RemoveOPCGroup(int32_t c, int32_t g)
{
    const int32_t r = funcao<decltype(&RemoveOPCGroup)>("RemoveOPCGroup")(c, g);
    anota("RemoveOPCGroup " + std::to_string(g) + " -> " + std::to_string(r));
    return r;
}

EXPORTA int32_t DisconnectOPC(int32_t c)
{
    const int32_t r = funcao<decltype(&DisconnectOPC)>("DisconnectOPC")(c);
    anota("DisconnectOPC " + std::to_string(c) + " -> " + std::to_string(r));
    return r;
}
