// Questions on the terminal for the global parameters that a plain
// GLOBAL_PARAMETERS block leaves out.
#pragma once

#include "run/model.h"

// prompt_mask: bit i is row i of the prompt table (K ... OUTPUT_FORMAT).
inline constexpr int kAllPromptsGiven = 0x1ffff;

// question_flags: the keywords whose absence asks one of the other questions.
inline constexpr int kQuestionTimeRange = 0x1;          // T_MIN/T_MAX
inline constexpr int kQuestionCorridorScale = 0x2;      // a_0/b_0
inline constexpr int kQuestionCorridorSigma = 0x4;      // a_sigma/b_sigma
inline constexpr int kQuestionYNorm = 0x8;              // Y_NORM
inline constexpr int kQuestionPlotRange = 0x10;         // PreT_LC/PostT_LC
inline constexpr int kQuestionIsoNames = 0x20;          // ISONAME_1-2/11-12
inline constexpr int kQuestionDeltaEnd = 0x40;          // B_DELTA_END
inline constexpr int kQuestionFontSmall = 0x80;         // FONT_SMALL
inline constexpr int kQuestionFontLarge = 0x100;        // FONT_LARGE
inline constexpr int kQuestionWeightNormalise = 0x400;  // WF_NORM

// Asks on standard error, reads the answers from standard input and stores
// them into `parameters`: first the prompt-table rows whose bit of
// `prompt_mask` is clear, then DES_MOD and DES_GLO when absent, then the
// questions whose bit of `question_flags` is clear. A question that standard
// input can no longer answer ends the run.
void ask_missing_global_parameters(GlobalParameters& parameters, int prompt_mask, int question_flags);
