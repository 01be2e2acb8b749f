// SPDX-FileCopyrightText: 2026 The Brannix developers
// SPDX-License-Identifier: MIT

#pragma once

#include "platform/TForm.h"

#include <cstdint>

class TImage;
class TLabel;
class TPanel;
class TTimer;

// The About window: the credit and contact lines between three pictures,
// with two arrows that step apart every 140 ms from creation until the
// window is closed for the first time.
class TForm3 : public TForm {
    Q_OBJECT

public:
    TForm3();

    TPanel* Panel1;
    TPanel* Panel2;
    TPanel* Panel3;
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label3;
    TLabel* Label4;
    TLabel* Label5;
    TLabel* Label6;
    TLabel* Label7;
    TLabel* Label8;
    TImage* Image1;
    TImage* Image2;
    TImage* Image3;
    TTimer* TimerZ;

    std::uint8_t ArrowStep = 0;

    void FormCreate();
    void TimerZTimer();
    void FormClose();
    void FormKeyPress(char& key);

private:
    void createPanels();
    void createLabels();
    void createArrows();
    void createPictures();
};
