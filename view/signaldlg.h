#pragma once
// CSignalDesignDlg: the signal designer that FFT > 信号の設計 opens. The person describes an
// input waveform (up to eight tones, an offset, white noise, an impulse, then a window over
// the sum) and the trig table to go with it, and sees at once the 1024 samples and the
// magnitude of their spectrum, computed by the view's own transform from that table. The
// button "書き込んで読み込む" writes FloatingIn.txt (and the table, unless it is to be kept)
// into the current folder, in the text of the shipped files, and then runs the view's load
// command, so the main window shows the new input.
//
// The numbers and texts of the files come from fft/signaldesign.h, as the generator's do;
// the dialog shows the generator's command line that writes the same files.

#include <vector>

#include "framework/window/formdlg.h"
#include "fft/signaldesign.h"

class CTavrelView;

class CSignalDesignDlg : public CFormDialog {
    DECLARE_DYNAMIC(CSignalDesignDlg)
public:
    explicit CSignalDesignDlg(CTavrelView* pView);
    ~CSignalDesignDlg() override;

    // Shows the dialog modal, starting from the settings it was last left with.
    int DoModal();

    // The settings that the fields describe now.
    sigdesign::Settings GetSettings() const { return m_settings; }
    // Puts settings into the fields (as a preset does) and brings the picture up to date.
    void SetSettings(const sigdesign::Settings& s);
    // Chooses preset nIndex of sigdesign::Presets(), as the list does.
    void ApplyPreset(int nIndex);
    // Whether the live spectrum is in decibels.
    void SetSpectrumDb(BOOL bDb);

    // What the picture shows: the table the samples go with, and their transform.
    const double* GetTable() const { return m_dTable; }
    const double* GetPower() const { return m_dPower; }
    // The generator's command line for the settings.
    CString GetCommandLine() const;

    // Writes the files into the current folder and loads them, as the button does: asks
    // before replacing a file, offers another folder when this one cannot be written (saying
    // why), and makes the folder chosen the current one only once the files are written
    // there. Either both files are written or neither changes. TRUE when the files were
    // written and loaded.
    BOOL WriteAndLoad();

    void OnInitForm() override;
    void OnFieldChanged(int nField) override;
    void OnButton(int nField) override;
    void OnDrawPicture(CDC* pDC) override;
    void OnPictureMouseMove(CPoint point) override;
    void OnPictureMouseLeave() override;

    // The readout of the picture's point (the sample or the bin there and its values), empty
    // off the plots.
    CString ReadoutAt(CPoint point) const;
    // For each tone above the half of the sampling rate, where it folds back to: the lines
    // under the plots.
    std::vector<CString> FoldingNotes() const;

    // The picture's size at one pixel a unit; on a small screen it is drawn smaller, down to
    // kLeastScale of it.
    static constexpr int kPictureWidth = 1168;
    static constexpr int kPictureHeight = 536;
    static constexpr double kLeastScale = 0.5;

private:
    struct ToneFields {
        int nOn, nFreq, nUnit, nAmp, nPhase, nShape;
    };
    // Fields to settings and back, and the picture after a change.
    void ReadFields();
    void WriteFields();
    void Recompute();
    // The table that "keep" leaves in place: the file of the folder to write to, as the load
    // reads it.
    void ReadKeptTable();
    // The folder to write to: the one chosen in place of the current folder, else the current
    // folder; and a file's name there.
    CString Folder() const;
    CString InFolder(const char* lpszName) const;
    // Goes back to writing into the current folder (a chosen one declined or given up).
    void ForgetChosenFolder();
    // One write attempt in the folder to write to: 1 written, 0 stopped (told or declined), -1
    // nothing can be written there, with the reason (what to say before offering another
    // folder) in *pstrWhy.
    int WriteFiles(CString* pstrWhy);

    CTavrelView* m_pView;
    sigdesign::Settings m_settings;
    BOOL m_bDb{FALSE};
    BOOL m_bFits{TRUE}; // every sample fits single precision
    BOOL m_bKeptTableRead{FALSE};
    BOOL m_bPointer{FALSE}; // the pointer is over a plot, at m_ptPointer
    CPoint m_ptPointer;
    CString m_strFolder; // a folder chosen to write to, not yet the current folder
    alignas(64) double m_dSamples[sigdesign::kSize]{};
    alignas(64) double m_dTable[sigdesign::kSize]{};
    alignas(64) double m_dKeptTable[sigdesign::kSize]{};
    alignas(64) double m_dReal[sigdesign::kSize]{};
    alignas(64) double m_dImag[sigdesign::kSize]{};
    alignas(64) double m_dPower[sigdesign::kSize]{};

    ToneFields m_tones[sigdesign::kMaxTones]{};
    int m_nPreset{-1}, m_nOffset{-1}, m_nNoise{-1}, m_nSeed{-1}, m_nImpulse{-1}, m_nImpulseAt{-1}, m_nImpulseValue{-1},
        m_nWindow{-1}, m_nTable{-1}, m_nRow{-1}, m_nUlps{-1}, m_nScale{-1}, m_nCommand{-1}, m_nNote{-1}, m_nWrite{-1},
        m_nClose{-1};
};
