#pragma once
// The trace-by-trace operation of a step on a row block, shared by the file
// executor and the in-memory executor so that a preview shows what the file
// step writes.
#include "core/dsp/RowBlock.h"

class QProcessParam;
struct ProcessedRows;

// Runs the operation of the step's type (2, 3, 4-8, 35, 9, 10, 11, 14, 15, 16)
// on in into out. out must hold a copy of in beforehand: rows an operation
// does not write (and steps whose parameters make it write nothing) keep the
// input. in may be changed. False for any other type.
bool runBlockRoutine(const QProcessParam &step, dsp::RowBlock &in, dsp::RowBlock &out, const ProcessedRows &rows);

// Whether the step's operation treats every trace on its own, so that any
// split of a block into strips of traces gives the same values.
bool perTraceRoutine(const QProcessParam &step);

// Whether the filter routines accept a FIR or IIR step for traces of scanLen
// samples (true for every other type).
bool filterStepAccepted(const QProcessParam &step, int scanLen);

// Flatten: moves every trace so that its ground sample lands on target.
// ground[k] is the ground sample of column k (negative: no shift). Rows
// outside the processed range are not written; rows with no source become 0.
void flattenBlock(const dsp::RowBlock &in, dsp::RowBlock &out, const qint32 *ground, int targetSample,
                  const ProcessedRows &rows);
