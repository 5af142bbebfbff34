/*
 * Ties the load/save panel to the parameter procedures and the file procedures. A change of the
 * summary data redraws the value rows. The file procedures' clears and log lines go to the
 * read-only log. Each value a load writes is coloured, on its row, as written or failed. The two
 * file buttons run load and save with a chooser built over the platform dialogs, and that chooser
 * gives no name when the dialog returns none. Hints on the configuration register and options rows
 * are rebuilt from catalogue keys each time the summary is shown.
 */
#include "config/load_save_page.h"

#include <vector>

#include "config/load_save_panel.h"
#include "config/summary_rows.h"
#include "params/configuration_register.h"

namespace orvo::config {

LoadSavePage::LoadSavePage(pages::PageContext& context, LoadSavePanel& panel, FileProcedures& files,
                           QObject* parent)
    : QObject(parent), context_(context), panel_(panel), files_(files) {
    // summaryChanged comes from the shared parameter procedures, so the rows follow the summary
    // data whichever page or file changed it.
    connect(&context.procedures, &params::ParameterProcedures::summaryChanged, this,
            [this] { showSummary(); });
    connect(&files, &FileProcedures::logCleared, this, [this] { panel_.Memo2->clear(); });
    connect(&files, &FileProcedures::logLine, this,
            [this](const QString& line) { panel_.Memo2->appendPlainText(line); });
    connect(&files, &FileProcedures::summaryCleared, this, [this] { panel_.clearConfigSummary(); });
    // The window is drawn before each value goes out, so the marks show while the load runs.
    connect(&files, &FileProcedures::writing, this, [this] {
        if (context_.window != nullptr) {
            context_.window->repaint();
        }
    });
    connect(&files, &FileProcedures::valueWritten, this,
            [this](Parameter parameter, bool ok) { markValue(parameter, ok); });
}

void LoadSavePage::showSummary() {
    const model::EncoderState& state = context_.state;
    panel_.showSummaryValues(summaryRows(state.family, state.summary));
    // The values of the configuration register and of the parallel options carry, as their hints,
    // what the family page's lists show for them.
    for (int row = 1; row <= kSummaryRows; ++row) {
        const Parameter parameter = rowParameter(state.family, row);
        if (parameter == Parameter::Configuration || parameter == Parameter::Options) {
            panel_.summaryValue(row)->setToolTip(hint(parameter));
        }
    }
}

QString LoadSavePage::hint(Parameter parameter) const {
    const model::EncoderState& state = context_.state;
    const text::Catalogue& catalogue = context_.catalogue;
    std::vector<params::SummaryLine> lines;
    // The hint lines carry catalogue keys; an empty item key is passed on as an empty QString
    // instead of being looked up.
    for (const HintLine& line : summaryHint(state.family, parameter, state.summary)) {
        lines.push_back({catalogue.text(line.captionKey),
                         line.itemKey.empty() ? QString() : catalogue.text(line.itemKey)});
    }
    return params::summaryHint(lines);
}

void LoadSavePage::markValue(Parameter parameter, bool written) {
    // Every row is checked because the family's layout decides which row carries a parameter; a
    // parameter the family has no row for marks nothing.
    for (int row = 1; row <= kSummaryRows; ++row) {
        if (rowParameter(context_.state.family, row) == parameter) {
            LoadSavePanel::markSummaryValue(
                panel_.summaryValue(row),
                written ? LoadSavePanel::ValueMark::Written : LoadSavePanel::ValueMark::Failed);
        }
    }
}

// Both the summary data and the labels are cleared, so a later summaryChanged does not bring the
// old values back.
void LoadSavePage::ClearConfigSummary() {
    context_.procedures.clearSummary();
    panel_.clearConfigSummary();
}

void LoadSavePage::showCaptions() {
    panel_.setSummaryCaptions(context_.state.family, [this](std::string_view key) {
        return context_.catalogue.text(key);
    });
}

void LoadSavePage::opened() {
    // Only the summary data is set here; the labels change through the summaryChanged connection.
    context_.procedures.setSummaryBaudRate(context_.state.baudRate);
}

ChooseFile LoadSavePage::fileDialog() {
    // The callable captures this, so it must not be used after the page is gone. The filter and
    // suffix views are converted with their explicit sizes.
    return [this](const FileQuestion& question) -> std::optional<std::string> {
        const platform::FileDialogSetup setup{
            .filter =
                QString::fromUtf8(kFileFilter.data(), static_cast<qsizetype>(kFileFilter.size())),
            .defaultSuffix = QString::fromUtf8(kDefaultExtension.data(),
                                               static_cast<qsizetype>(kDefaultExtension.size())),
            .directory = QString::fromStdString(question.directory),
            .proposedName = QString::fromStdString(question.proposedName),
        };
        const QString chosen = question.kind == FileQuestion::Kind::Save
                                   ? context_.dialogs.saveFileName(context_.window, setup)
                                   : context_.dialogs.openFileName(context_.window, setup);
        // An empty name from either dialog becomes nullopt, which tells load or save that no file
        // was chosen.
        if (chosen.isEmpty()) {
            return std::nullopt;
        }
        return chosen.toStdString();
    };
}

// A fresh chooser is built for each click; BitBtn19 loads and BitBtn20 saves.
void LoadSavePage::BitBtn19Click() {
    files_.load(fileDialog());
}

void LoadSavePage::BitBtn20Click() {
    files_.save(fileDialog());
}

}  // namespace orvo::config
