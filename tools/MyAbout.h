#pragma once
// The about box: the program's name and version, its pictures, and three link
// labels (a mail to the maker, the contact address, the web site).

#include "tools/LinkLabel.h"

class QPushButton;

// The two mail links, put together from their deciphered pieces at each use.
QString FirstMailLink();
QString SecondMailLink();
// The 20-character text of the first mail link's label.
QString LinkText();

class TAboutBox : public TLinkForm {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

    TBevelPanel* Panel1 = nullptr;
    QLabel* Image1 = nullptr;  // the emblem
    QLabel* Label2 = nullptr;  // "Brikkamo Version 1.04"
    QFrame* Bevel1 = nullptr;
    QLabel* Label1 = nullptr;  // the credit line
    QLabel* ProgramIcon = nullptr;
    QLabel* RealizImage = nullptr;  // caption over the site address
    TLinkLabel* Label5 = nullptr;   // SiteAddress
    QLabel* PrgImage = nullptr;     // caption over the contact address
    TLinkLabel* Label4 = nullptr;   // ContactAddress
    QLabel* WebImage = nullptr;     // caption over the mail link
    TLinkLabel* Label3 = nullptr;   // LinkText, opens the first mail link
    QPushButton* Button1 = nullptr;

    void FormMouseMove();
    void Timer1Timer() override;

private:
    void FormCreate();
};
