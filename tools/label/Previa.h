#pragma once

// quorvant-label preview: draws a label to a PNG file without printing or
// recording anything. argv holds "preview" and its options. Returns the
// tool's exit status: 0 drawn, 1 failure (reason on stderr), 2 usage error.
int executaPrevia(int argc, char **argv);
