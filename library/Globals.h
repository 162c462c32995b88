#pragma once

class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
class TF_Erro;
class TDataModule_Library;
class ProducaoAutomatizadaWindow;

// The library's global objects. Owned by the LibraryApplication, which
// empties each pointer before freeing its object; read them in the main
// thread only.
extern TF_PesquisaGlobal *F_PesquisaGlobal;
extern TF_PesquisaGlobal2 *F_PesquisaGlobal2;
extern TF_PesquisaGlobal5 *F_PesquisaGlobal5;
extern TF_PesquisaGlobal5Report *F_PesquisaGlobal5Report;
extern TF_Erro *F_Erro;
extern TDataModule_Library *DataModule_Library;
// Not owned: the window frees itself on close, which empties this pointer.
extern ProducaoAutomatizadaWindow *F_ProducaoAutomatizada;
