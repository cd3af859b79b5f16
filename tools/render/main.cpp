// tavrel-render: Tavrel's screens without a window. It drives a real view through its
// commands, in the order of its command line, as the menu would, and then draws the screen
// that results, through the view's own painting, into a PNG, SVG or PDF file; on request it
// also writes the view's five buffers as CSV and the paint's drawing calls as text. It can
// draw a step of the transform as the stages window does, write every step's arrays, and
// print how exact the spectrum is and how one value of a step was computed; it checks the trig
// table row by row and compares another transform's spectrum file with the program's.
//
// Its command line is in options.cpp, its files and texts in outputs.cpp, its pictures (the
// windows' own composers) in pictures.cpp.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/tavreldoc.h"
#include "framework/core/fileio.h"
#include "framework/core/lang.h"
#include "framework/core/resources.h"
#include "framework/core/msgbox.h"
#include "framework/draw/headless.h"
#include "fft/fpenv.h"
#include "inspect/model.h"
#include "tools/render/fixed.h"
#include "tools/render/options.h"
#include "tools/render/outputs.h"
#include "tools/render/pictures.h"
#include "view/comparepage.h"
#include "view/fixedpicture.h"
#include "view/tavrelview.h"
#include "view/trigcheckpage.h"

using namespace render;

int main(int argc, char** argv)
{
    // A library loaded before the program may have started it with flush-to-zero or another
    // rounding mode: the renderer reads, computes, draws and writes its numbers in the
    // default floating-point environment throughout.
    const fft::DefaultFpEnvironment fpDefault;
    AfxGuardStandardStreams();
    Options options;
    if (const int status = ParseArguments(argc, argv, options); status >= 0)
        return status;
    if (!EnterDataFolder(options))
        return kExitUsage;

    CHeadlessSession session(kName);
    bool warned = false;
    AfxSetMessageSink([&warned](const CString& text, UINT) {
        std::string said = text.GetString();
        // A data file that is not there: the box names only the file, the folder it was
        // looked for in is the second line here, where no window shows the current folder.
        const std::string form = AfxTr("%1が見つかりません。");
        const std::string notFound = form.substr(form.find("%1") == std::string::npos ? 0 : form.find("%1") + 2);
        if (said.find('\n') == std::string::npos && said.size() > notFound.size() &&
            said.compare(said.size() - notFound.size(), notFound.size(), notFound) == 0) {
            std::vector<char> cwd(4096);
            while (::getcwd(cwd.data(), cwd.size()) == nullptr && errno == ERANGE)
                cwd.resize(cwd.size() * 2);
            if (cwd[0] == '/')
                said += std::string("\n") + AfxFormatText("フォルダー「%1」の中を探しました。", cwd.data()).GetString();
        }
        std::fprintf(stderr, "%s: %s\n", kName, said.c_str());
        warned = true;
        return IDOK;
    });

    CTavrelDoc doc;
    CTavrelView view;
    doc.AddView(&view);
    for (const UINT nID : options.commands)
        view.OnCmdMsg(nID, CN_COMMAND, nullptr, nullptr);

    // What the windows beside the view would show of the view's data, once it has loaded
    // something.
    inspect::InspectionModel model;
    if (view.m_bLoaded)
        model.Load(view.m_dInput, view.m_dTrig, view.m_dSamplingRate);
    model.SetDisplay(view.m_bScaleX10 != FALSE);

    // The other transform's spectrum, read and compared before anything is written: a file
    // that does not compare is a usage error, and nothing is written then.
    if (!options.compare.empty()) {
        CString error;
        const fft::SpectrumFormat stated = options.compareFormat == "q15"   ? fft::SpectrumFormat::q15
                                           : options.compareFormat == "q31" ? fft::SpectrumFormat::q31
                                                                            : fft::SpectrumFormat::floating;
        if (!CComparePage::CompareFile(model, options.compare.c_str(), error,
                                       options.compareFormat.empty() ? nullptr : &stated)) {
            AfxSetMessageSink({});
            std::string why = error.GetString();
            std::replace(why.begin(), why.end(), '\n', ' ');
            return UsageError("--compare: " + why);
        }
    }
    CStageSelection selection;
    if (options.select >= 0)
        selection.Select(options.stage, options.select);
    // The small network, and the hand-worked values checked against it: a file that cannot be
    // read or is not such values is a usage error (nothing is written); wrong values are the
    // finding.
    CNetworkChoice network = NetworkChoice(options);
    std::string finding;
    if (!options.check.empty()) {
        std::string text;
        CString error;
        std::string parseError;
        std::vector<inspect::HandValue> values;
        const inspect::Network net = network.Make(model);
        if (!ReadHandFile(options.check.c_str(), text, error) ||
            !inspect::ParseHandValues(text, net, values, parseError)) {
            AfxSetMessageSink({});
            std::string why = error.IsEmpty() ? parseError : std::string(error.GetString());
            std::replace(why.begin(), why.end(), '\n', ' ');
            return UsageError("--check: " + why);
        }
        network.finding = inspect::CheckHandValues(net, values);
        network.handFile = AfxFileNameOf(options.check.c_str()).GetString();
        for (const std::string& line : inspect::HandFindingLines(net, *network.finding))
            finding += line + "\n";
    }
    // The fixed-point transform's figures, for its lines and, with -o, its picture.
    std::optional<inspect::FixedFigures> fixed;
    if (options.fixed)
        fixed = inspect::ComputeFixedFigures(model, options.fixedChoice);
    const std::unique_ptr<CPicture> picture =
        fixed ? std::make_unique<CFixedPicture>(&*fixed) : ChoosePicture(options, view, model, selection, network);

    bool ok = true;
    if (!options.picture.empty())
        ok = WritePicture(*picture, view, options.picture, options) && ok;
    if (!options.csv.empty())
        ok = WriteText(options.csv, BuffersAsCsv(view), "'%1' にバッファーを書けません") && ok;
    if (!options.calls.empty())
        ok = WriteText(options.calls, CallsOf(*picture), "'%1' に描画の呼び出しを書けません") && ok;
    if (!options.stagesCsv.empty())
        ok = WriteText(options.stagesCsv,
                       options.networkSize > 0 ? NetworkAsCsv(network.Make(model)) : StagesAsCsv(model.GetStages()),
                       "'%1' に各ステップの値を書けません") &&
             ok;
    if (!options.check.empty())
        ok = PutText(finding, "標準出力に確かめた結果を書けません") && ok;
    if (!options.stepErrors.empty())
        ok = WriteText(options.stepErrors, StepErrorsAsCsv(model.GetStepErrors().errors),
                       "'%1' に各ステップの誤差を書けません") &&
             ok;
    if (options.accuracy)
        ok = PutText(AccuracyAsText(model.GetAccuracy(), fft::MeasureCertificate(model.GetInput(), model.GetTrig())),
                     "標準出力に精度を書けません") &&
             ok;
    if (options.tableReport)
        ok = PutText(WithTableOrigin(CTrigCheckPage::Report(model.GetTableCheck()).GetString(),
                                     model.GetStages().GetInput(), model.GetStages().GetTrig()),
                     "標準出力に三角関数の表の検査を書けません") &&
             ok;
    if (!options.compare.empty()) {
        ok = PutText(CComparePage::Report(*model.GetComparison()).GetString(), "標準出力に比較を書けません") && ok;
        // No form fits, or a device's integers match none of the fixed-point choices: the
        // comparison is with the nearest, which the status says as a warning.
        const inspect::KeptComparison& kept = *model.GetComparison();
        if (kept.bInteger ? !kept.fixed.bExact : !kept.comparison.bFits)
            warned = true;
    }
    if (options.explainStep >= 0) {
        std::string text;
        const inspect::Explanation e = model.Explain(options.explainStep, options.explainIndex);
        for (const std::string& line : inspect::ExplanationLines(e))
            text += line + "\n";
        ok = PutText(text, "標準出力に説明を書けません") && ok;
    }
    if (fixed) {
        ok = PutText(FixedFiguresAsText(*fixed), "標準出力に固定小数点の値を書けません") && ok;
        if (!options.fixedCsv.empty())
            ok = WriteText(options.fixedCsv, FixedStepsAsCsv(fixed->fixed),
                           "'%1' に固定小数点の各ステップの値を書けません") &&
                 ok;
    }
    AfxSetMessageSink({});
    if (!ok)
        return kExitWriteFailed;
    return warned ? kExitWarning : kExitOk;
}
