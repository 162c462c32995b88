#pragma once

// How a box label's printing went, as its label job tells its creator.
enum class DesfechoImpressao {
    Impressa, // the printer took the label
    NaFila,   // a spooler queue that cannot print now (stopped, out of paper) took it: it prints when the queue resumes
    Falhou    // the label did not come out
};
