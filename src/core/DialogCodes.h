#pragma once

// Button sets of the message dialog: a kind is the sum of its buttons.
inline constexpr int mbYes = 1;
inline constexpr int mbNo = 2;
inline constexpr int mbOk = 4;
inline constexpr int mbCancel = 8;
inline constexpr int DialogKindYesNo = mbYes | mbNo;                  // 3
inline constexpr int DialogKindOk = mbOk;                             // 4
inline constexpr int DialogKindYesCancel = mbYes | mbCancel;          // 9
inline constexpr int DialogKindYesNoCancel = mbYes | mbNo | mbCancel; // 11

// Answers of the message dialog.
inline constexpr int mrOk = 1;
inline constexpr int mrCancel = 2;
inline constexpr int mrYes = 6;
inline constexpr int mrNo = 7;
