/*
 * Turns a raw position word and the encoder state into the numbers the strip shows. Analog
 * families keep the raw word, derive the output signal from it and split it by InfoTurn; other
 * families decode it by the output code first. Both split relative to the preset, honouring a
 * configured offset.
 */
#include "connection/position_reading.h"

#include "model/family_profile.h"

namespace orvo::connection {

namespace {

// The voltage signal is in millivolts: 2500 reads as 2.5 V.
constexpr double kMillivoltsPerVolt = 1000.0;
// The current signal is in hundredths of a milliampere: 1250 reads as 12.5 mA.
constexpr double kHundredthsPerMilliampere = 100.0;

ReadingUnit analogUnit(AnalogKind kind) {
    switch (kind) {
        case AnalogKind::Voltage:
            return ReadingUnit::Volts;
        case AnalogKind::Current:
            return ReadingUnit::Milliamperes;
        case AnalogKind::Unknown:
            break;
    }
    return ReadingUnit::Unknown;
}

}  // namespace

std::optional<double> PositionValues::turns() const {
    // A zero count per turn would divide by zero, so it yields nothing.
    if (!split || countsPerTurn <= 0) {
        return std::nullopt;
    }
    // Example: 3 turns and 1024 counts at 4096 per turn give 3.25.
    return static_cast<double>(split->turns) +
           static_cast<double>(split->countsInTurn) / countsPerTurn;
}

std::optional<double> PositionValues::value() const {
    switch (unit) {
        case ReadingUnit::Counts:
            return static_cast<double>(position);
        case ReadingUnit::Volts:
            // With no span there is no signal, so value() yields nothing.
            if (analogSignal) {
                return static_cast<double>(*analogSignal) / kMillivoltsPerVolt;
            }
            break;
        case ReadingUnit::Milliamperes:
            if (analogSignal) {
                return static_cast<double>(*analogSignal) / kHundredthsPerMilliampere;
            }
            break;
        case ReadingUnit::Unknown:
            break;
    }
    return std::nullopt;
}

PositionValues positionValues(std::uint32_t raw, const EncoderState& state) {
    PositionValues values;
    const bool offset = offsetInForce(state.configuration);
    const std::uint32_t preset = state.resolution.presetValue;
    if (model::profileOf(state.family).analogOutput) {
        values.position = raw;
        values.unit = analogUnit(state.analog.kind);
        values.analogSignal =
            analogValue(raw, state.resolution.totalCounts, analogRange(state.analog));
        values.split = splitAnalogTurns(splitBase(raw, preset, offset), state.resolution.infoTurn);
        // The split counts whole counts within the turn, of which a turn has InfoTurn.
        values.countsPerTurn = static_cast<double>(state.resolution.infoTurn);
    } else {
        values.position = decodePosition(raw, state.configuration.outputCode);
        const float perTurn = countsPerTurn(state.configuration, state.resolution);
        values.split = splitTurns(splitBase(values.position, preset, offset), perTurn);
        values.countsPerTurn = static_cast<double>(perTurn);
    }
    // Keeps the field's rule that countsPerTurn is 0 whenever there is no split.
    if (!values.split) {
        values.countsPerTurn = 0;
    }
    return values;
}

}  // namespace orvo::connection
