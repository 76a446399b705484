// The Fourier screen and its jobs. The screen keeps the job, the Daniell
// mode and the passes while the module runs; each job fills the result
// store and opens the results menu. Rows and columns are 1-based screen
// positions; series places are 1-based.
#include "modules/timeseries/fourier_screen.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "modules/timeseries/fourier_results.h"
#include "modules/timeseries/fourier_transform.h"
#include "modules/timeseries/integer_entry.h"
#include "modules/timeseries/series_routines.h"
#include "modules/timeseries/series_sheet.h"
#include "modules/timeseries/series_store.h"
#include "modules/timeseries/transformation_math.h"
#include "platform/video_memory.h"
#include "shell/core/key_codes.h"
#include "shell/core/shared_settings.h"
#include "shell/data/value_entry.h"
#include "shell/screen/input_context.h"
#include "shell/screen/key_reader.h"
#include "shell/screen/line_editor.h"
#include "shell/screen/messages.h"
#include "shell/screen/module_screen_parts.h"
#include "shell/screen/screen_colours.h"
#include "shell/screen/screen_text.h"
#include "shell/screen/windows.h"

namespace qta {

namespace {

// Rows 17 to 19 are shared. On the job menu, row 17 holds prompts and the set-up line, and the
// inverse job uses 18 for the name and 19 for its notice. On the step screens they hold the number
// of passes, the half-lengths and the impulse response question.
constexpr int kSetUpRow = 17;
constexpr int kKeyRow = 21;
constexpr int kStepColumn = 10;
constexpr int kMarkColumn = 5;
constexpr std::array<int, 4> kStepRows{8, 10, 12, 14};
constexpr int kCaptionRow = 15;

// Indexed by the mode's number less 1, so the order must follow DaniellMode. The texts are all
// nine characters wide to keep the coloured field the same size.
constexpr std::string_view kModeTexts[] = {"OFF      ", "AUTOMATIC", "MANUAL   "};

// Right-aligned; the width is a minimum, so a number with more digits is written in full and
// pushes the rest of the line to the right.
std::string format_int_field(int value, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

void put(int row, int column, std::string_view text) {
  put_text_at(row, column, static_cast<int>(text.size()), text);
}

// The characters of a screen row (code-page bytes).
std::string screen_row_text(int row) {
  // Column c lands at index c - 1, which the caller's substr relies on.
  std::string text;
  for (int c = 1; c <= 80; ++c) text += static_cast<char>(cell_char(row, c));
  return text;
}

void draw_module_title() {
  const SharedSettings& s = shared_settings();
  // The title ends at column 79: a length of 10 starts at column 70.
  put_text_at(1, 80 - s.short_module_title_length, s.short_module_title_length, s.short_module_title.view());
}

std::string series_line(char letter, const FixedText<8>& name, int first, int last) {
  return std::string(1, letter) + ": " + std::string(name.view()) + "   cases " + format_int_field(first, 4) + " -" +
         format_int_field(last, 5);
}

// "-->" at the step, bright; blinking while the step runs.
void mark_step(int row, int column, bool running) {
  set_highlight_colour();
  // The blink bit is added to the attribute in force, so the highlight colour has to be set first.
  // The normal colour at the end stops both from reaching later text.
  if (running) set_text_attribute(set_blink_bit(display_output_state().attribute));
  put_text_at(row, column, 3, "-->");
  set_normal_colour();
}

// The offsets of the entry fields depend on these texts: the second is 27 characters long and its
// field starts at offset 28, the third is 21 long and its fields start at 22. A changed wording
// needs new offsets in the display and in the entry.
void show_smoothing_caption(int row, std::string_view first_line) {
  put(row + 1, kStepColumn, first_line);
  put(row + 2, kStepColumn, "number of smoothing passes:");
  put(row + 3, kStepColumn, "smoothing parameters:");
}

// A pass not yet given its half-length offers 1.
int offered_half_length(const SmoothingSpec& smoothing, int pass) {
  const int m = smoothing.half_lengths[static_cast<std::size_t>(pass)];
  return m >= 1 && m <= kLongestHalfLength ? m : 1;
}

void show_smoothing_parameters(int row, const SmoothingSpec& smoothing) {
  clear_span_at(row + 2, kStepColumn + 28, 4);
  // As the fields show them while edited, so that none moves.
  put(row + 2, kStepColumn + 28, integer_field_text(2, smoothing.passes));
  // Clears columns 32 to 79 so that a shorter list leaves nothing of a longer one. Each pass takes
  // three columns: the first is at 32, the second at 35.
  clear_span_at(row + 3, kStepColumn + 22, 48);
  for (int p = 0; p < smoothing.passes; ++p)
    put(row + 3, kStepColumn + 22 + 3 * p, integer_field_text(2, offered_half_length(smoothing, p)));
}

// The views own no text, so whatever they point to must outlive the drawing and every redrawing.
// Place k in steps goes with kStepRows[k] and done[k]; an empty step is left out together with its
// mark.
struct StepScreen {
  std::string_view title;
  std::string_view source;  // empty for the cross spectrum
  std::array<std::string_view, 4> steps;
  std::string_view caption;
};

// Draws everything from its arguments, so it serves both at the start of an analysis and after the
// scrollsheet has covered the screen, when done brings back the marks of the finished steps.
void draw_step_screen(const StepScreen& s, const SmoothingSpec& smoothing, const std::array<bool, 4>& done) {
  clear_rows(1, module_screen_rows());
  draw_module_title();
  draw_frame(3, 1, 80, 19, 1);
  set_highlight_colour();
  // Centred on column 40: a title of 23 characters starts at 40 - 11 = 29.
  put(3, 40 - static_cast<int>(s.title.size()) / 2, s.title);
  set_normal_colour();
  if (!s.source.empty()) put(5, kStepColumn, "source series  " + std::string(s.source));
  for (std::size_t k = 0; k < s.steps.size(); ++k) {
    if (s.steps[k].empty()) continue;
    put(kStepRows[k], kStepColumn, s.steps[k]);
    if (done[k]) mark_step(kStepRows[k], kMarkColumn, false);
  }
  if (smoothing.mode != DaniellMode::off) {
    show_smoothing_caption(kCaptionRow, s.caption);
    // Only the automatic values are shown here; in manual mode the entry itself fills the fields.
    if (smoothing.mode == DaniellMode::automatic) show_smoothing_parameters(kCaptionRow, smoothing);
  }
}

// One step: marked blinking while it runs (flushed by a poll), steady after.
template <typename Step>
auto run_step(int row, Step step) {
  mark_step(row, kMarkColumn, true);
  poll_user_break();
  // The result is stored before the mark is redrawn, so a step must return a value, and those with
  // nothing to report return 0. The mark turns steady even when the result means failure; judging
  // it is left to the caller.
  auto result = step();
  mark_step(row, kMarkColumn, false);
  return result;
}

// The impulse response in the scrollsheet: at most 200 rows.
void show_impulse_response(const SmoothingSpec& smoothing, int padded) {
  std::array<float, kMostImpulseWeights> weights{};
  std::array<float, kMostImpulseWeights> work{};
  int count = 0;
  float first_value = 0, step = 0;
  compute_daniell_impulse_response(count, weights, work, smoothing, padded, first_value, step);
  const int rows = std::min(count, kMostImpulseRows);
  SeriesSheet sheet;
  sheet.title1 = "Impulse resp. function  :";
  if (count > kMostImpulseRows) sheet.title2 = "First 200 values only";
  sheet.headings = {FixedText<8>("  value "), FixedText<8>(" weight ")};
  sheet.rows = rows;
  // The sheet is stored column after column: with 200 rows the abscissas take places 0 to 199 and
  // the weights 200 to 399.
  sheet.values.resize(static_cast<std::size_t>(2 * rows));
  float value = first_value;
  for (int r = 0; r < rows; ++r) {
    sheet.values[static_cast<std::size_t>(r)] = value;
    sheet.values[static_cast<std::size_t>(rows + r)] = weights[static_cast<std::size_t>(r)];
    value += step;
  }
  view_series_sheet(sheet);
}

// The smoothing entry, then the passes of the step screen; shared by the
// direct analysis and the cross spectrum. 0 go on, 1 escaped.
int smoothing_entry_loop(const StepScreen& screen, SmoothingSpec& smoothing, int padded,
                         const std::array<bool, 4>& done) {
  for (;;) {
    // An answer of 1 shows the response and starts the entry again with the values just given, so
    // they can be altered after a look at their effect. With smoothing off or automatic the entry
    // returns 0 at once and the loop runs once.
    const int r = enter_smoothing_parameters(smoothing, kCaptionRow);
    if (r == 2) return 1;
    if (r == 0) return 0;
    show_impulse_response(smoothing, padded);
    draw_step_screen(screen, smoothing, done);
  }
}

SeriesMoments moments_of(char letter) {
  const SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  return letter == 'X' ? series_statistics(s.x(), d.x_first, d.x_last) : series_statistics(s.y(), d.y_first, d.y_last);
}

// Message 31 or 32 for a series that cannot be analysed.
bool series_refused(char letter) {
  const SeriesMoments m = moments_of(letter);
  // Written as a negated comparison so that a deviation that is not a number is refused as well.
  // The comma shows the message, drops its result and returns true.
  if (!(m.sd > 0.0f)) return report_zero_variance(), true;
  if (values_too_large(m.mean, m.sd)) return report_values_too_large(), true;
  return false;
}

// X or Y (Enter: X) after the prompt; 0 on Escape.
char ask_series_letter(std::string_view prompt) {
  clear_span_at(kSetUpRow, 2, 78);
  set_prompt_colour();
  put(kSetUpRow, 5, prompt);
  set_normal_colour();
  for (;;) {
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 0;
    // Keys of kind 1 are passed over, as are other letters; the loop ends only with a choice or
    // Escape. Setting bit 0x20 folds capitals, so 'X' (0x58) compares as 'x' (0x78).
    if (kind == 1) continue;
    if (key == key_code::kEnter || (key | 0x20) == 'x') return 'X';
    if ((key | 0x20) == 'y') return 'Y';
  }
}

void show_inverse_part_names(int row, int column, char real) {
  const SeriesDescriptor& d = series_descriptor();
  // Only the real part is chosen; the other series is always the imaginary one.
  const char imaginary = real == 'X' ? 'Y' : 'X';
  const FixedText<8>& rn = real == 'X' ? d.x_name : d.y_name;
  const FixedText<8>& in = real == 'X' ? d.y_name : d.x_name;
  clear_span_at(row, 2, 78);
  put(row, column,
      "real part: VAR " + std::string(1, real) + " - " + rn.str() + ", imaginary part: VAR " +
          std::string(1, imaginary) + " - " + in.str());
}

// The "adjust: X(" case number: entered and range-tested, not used.
bool enter_adjust_case() {
  const SeriesDescriptor& d = series_descriptor();
  clear_span_at(kSetUpRow, 2, 78);
  put(kSetUpRow, 5, "adjust: X(");
  put(kSetUpRow, 19, ")");
  int value = std::min(999, (d.x_first + d.x_last) / 2);
  return enter_integer(kSetUpRow, 15, 4, d.y_first, d.y_last, value);
}

// The job set up by its key; false when refused or escaped.
bool set_up_job(char key, FourierJob& job) {
  // The job is written only on success, and its text is left on the set-up row, where the main
  // loop reads it back. In the code, 2 is one series, 1 is two series and 3 is the inverse; a
  // minus sign means that Y is the analysed series or the real part.
  const SeriesDescriptor& d = series_descriptor();
  if (key == 'o') {
    const char letter = d.y_present ? ask_series_letter("(X/Y) variable? ") : 'X';
    // Escape gives 0 and must be tested first, since moments_of takes every letter but 'X' for Y.
    if (letter == 0 || series_refused(letter)) return false;
    job = {1, letter == 'X' ? 2 : -2};
    clear_span_at(kSetUpRow, 2, 78);
    put(kSetUpRow, 5, "VAR." + std::string(1, letter) + " - " + (letter == 'X' ? d.x_name : d.y_name).str());
    return true;
  }
  // The remaining jobs need both series, so their keys do nothing without Y, just as the menu does
  // not list them.
  if (!d.y_present) return false;
  if (key == 't') {
    if (series_refused('X') || series_refused('Y')) return false;
    if (!enter_adjust_case()) return false;
    job = {2, 1};
    return true;
  }
  if (key == 'i') {
    const char real = ask_series_letter("(X/Y) real part?");
    if (real == 0) return false;
    show_inverse_part_names(kSetUpRow, 5, real);
    job = {3, real == 'X' ? 3 : -3};
    return true;
  }
  return false;
}

void draw_fourier_screen(const FourierState& state) {
  const SeriesDescriptor& d = series_descriptor();
  option_key_flags().help_topic = 1;
  clear_rows(1, module_screen_rows());
  clear_bottom_line();
  draw_module_title();
  draw_frame(3, 1, 80, 20, 2);
  set_highlight_colour();
  put(3, 32, " Fourier Analysis ");
  set_normal_colour();
  put(5, 5, series_line('X', d.x_name, d.x_first, d.x_last));
  if (d.y_present) put(6, 5, series_line('Y', d.y_name, d.y_first, d.y_last));
  set_highlight_colour();
  put(8, 5, "SELECT JOB");
  set_normal_colour();
  put_hot_key_text_at(10, 8, 1, 30, "o - One series direct analysis");
  if (d.y_present) {
    put_hot_key_text_at(11, 8, 1, 28, "t - Two time series spectrum");
    put_hot_key_text_at(12, 8, 1, 20, "i - Inverse analysis");
  }
  put_hot_key_text_at(14, 8, 1, 20, "d - Daniell weights:");
  set_input_field_colour();
  put(14, 29, kModeTexts[static_cast<int>(state.smoothing.mode) - 1]);
  set_normal_colour();
}

void draw_fourier_keys(bool ready) {
  clear_span_at(kKeyRow, 2, 78);
  show_help_escape_hint(kKeyRow, 4);
  put_hot_key_text_at(kKeyRow, 24, 7, 20, "<space> - job menu");
  if (ready) put_hot_key_text_at(kKeyRow, 48, 4, 12, "<cr> execute");
}

// The reconstruction of the inverse job; false when abandoned.
bool run_inverse_job(int job_code) {
  FourierState& state = fourier_state();
  SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  // The sign of the code picks the real part, and that series' case range is then used for both
  // parts.
  const bool x_real = job_code > 0;
  const int first = x_real ? d.x_first : d.y_first;
  const int last = x_real ? d.x_last : d.y_last;
  if (last < first) return false;
  if (!inverse_range_fits(first, last)) {
    sound_beep();
    show_message_text(40, " Padded series does not fit the store   ");
    return false;
  }
  char name_text[16];
  // Five letters and three digits fill the eight places exactly; the remainder keeps it so, number
  // 1007 giving RCVRD007.
  std::snprintf(name_text, sizeof name_text, "RCVRD%03d", state.reconstructed_number % 1000);
  std::array<char, 8> name{};
  std::copy_n(name_text, 8, name.begin());
  int cursor = 1, used = 8;
  clear_span_at(kSetUpRow + 1, 2, 78);
  if (edit_labelled_field(kSetUpRow + 1, 38, 8, 8, name, cursor, used, 5, "name for reconstructed variable", 31,
                          module_screen_rows(), 1, "", 0, kKeyRow + 1, 4) != 0)
    return false;
  FixedText<8> new_name(std::string_view(name.data(), 8));
  if (new_name.is_blank()) return false;
  show_computing_box(kSetUpRow + 2, 5);
  // Working copies, so that a failed synthesis leaves the store untouched. They start as zeros,
  // which is what the places outside first to last hold in both parts.
  std::array<float, kHalfSeriesCapacity> re{};
  std::array<float, kHalfSeriesCapacity> im{};
  const std::span<const float> real_part = x_real ? s.x() : s.y();
  const std::span<const float> imaginary_part = x_real ? s.y() : s.x();
  for (int p = first; p <= last; ++p) {
    re[static_cast<std::size_t>(p - 1)] = real_part[static_cast<std::size_t>(p - 1)];
    im[static_cast<std::size_t>(p - 1)] = imaginary_part[static_cast<std::size_t>(p - 1)];
  }
  if (synthesise_series(re, im, static_cast<std::int16_t>(first), static_cast<std::int16_t>(last)) != 0) return false;
  // The first change to the store; each refusal above returns with both series and their
  // description intact. The result goes into X even when Y was the real part.
  std::copy_n(re.begin() + (first - 1), last - first + 1, s.x().begin() + (first - 1));
  d.x_first = static_cast<std::int16_t>(first);
  d.x_last = static_cast<std::int16_t>(last);
  d.x_name = new_name;
  // From here on Y counts as absent, which removes the two-series and inverse jobs from the menu.
  d.y_present = 0;
  d.y_variable = kNoSeriesY;
  d.y_name = FixedText<8>("NONE");
  d.y_first = d.y_last = 0;
  // Counted only after success, so an abandoned job does not use up a number.
  ++state.reconstructed_number;
  clear_span_at(kSetUpRow + 2, 2, 78);
  put(kSetUpRow + 2, 5, "now: VAR.X = " + new_name.str() + " , VAR.Y - deleted");
  return true;
}

}  // namespace

bool inverse_range_fits(int first, int last) {
  // The padding must fit as well as the cases: a range starting at 101 and padded to 1024 needs
  // places 101 to 1124. An empty range is refused before its length is padded.
  return last >= first && first + padded_length(last - first + 1) - 1 <= kHalfSeriesCapacity;
}

// Returns 0 to go on, 1 to show the impulse response first and 2 when the number of passes is
// escaped. The values go straight into smoothing, so the next entry offers them again.
int enter_smoothing_parameters(SmoothingSpec& smoothing, int row) {
  if (smoothing.mode == DaniellMode::off) {
    smoothing.passes = 0;
    return 0;
  }
  if (smoothing.mode == DaniellMode::automatic) {
    smoothing.passes = kAutomaticPasses;
    // Overwrites the half-lengths of these passes, so manual values given earlier do not survive a
    // run in automatic mode.
    for (int p = 0; p < kAutomaticPasses; ++p) smoothing.half_lengths[static_cast<std::size_t>(p)] = 1;
    show_smoothing_parameters(row, smoothing);
    return 0;
  }
  // Edited in a copy, so Escape keeps the former number of passes.
  int passes = smoothing.passes;
  if (!enter_integer(row + 2, kStepColumn + 28, 2, 0, kMostSmoothingPasses, passes)) return 2;
  smoothing.passes = static_cast<std::int16_t>(passes);
  if (passes == 0) return 0;
  // Escape in a half-length goes back to the first one, not out of the entry. The fields already
  // accepted keep their new values, the escaped one its old value.
  for (;;) {
    clear_span_at(row + 3, kStepColumn + 22, 48);
    bool escaped = false;
    for (int p = 0; p < passes && !escaped; ++p) {
      auto& m = smoothing.half_lengths[static_cast<std::size_t>(p)];
      int value = offered_half_length(smoothing, p);
      if (!enter_integer(row + 3, kStepColumn + 22 + 3 * p, 2, 1, kLongestHalfLength, value)) escaped = true;
      else m = static_cast<std::int16_t>(value);
      // The range message stands beside the field; the next field takes its place.
      clear_span_at(row + 3, kStepColumn + 22 + 3 * p + 3, 13);
      // The clearing above also wipes fields to the right, so the whole list is drawn again. After
      // the first pass it covers columns 35 to 47, where passes 2 to 6 begin.
      if (!escaped) show_smoothing_parameters(row, smoothing);
    }
    if (!escaped) break;
  }
  clear_span_at(row + 4, 2, 78);
  set_prompt_colour();
  put(row + 4, kStepColumn, " display impulse resp. function?  ");
  set_normal_colour();
  set_output_position(row + 4, kStepColumn + 34);
  const int answer = read_yes_no_escape();
  clear_span_at(row + 4, 2, 78);
  // Only an answer of 0 leads to the response; any other goes on with the smoothing.
  return answer == 0 ? 1 : 0;
}

// Each step feeds the next: the transform gives the size and both parts, these give the magnitude,
// that the periodogram, and smoothing it the spectrum. Returns 0 when complete. The size is
// replaced as soon as the transform returns, the scale only at the end, so after a failure the two
// may belong to different runs.
int analyse_series_spectrum(std::span<const float> series, int first, int last, const FixedText<8>& name,
                            FourierColumn& column, SmoothingSpec& smoothing, SpectrumSize& size,
                            FrequencyScale& scale) {
  // Holds the text that the screen's source view points to until the function ends.
  const std::string source = name.str();
  const StepScreen screen{"Direct Fourier Analysis",
                          source,
                          {"real and imaginary parts", "magnitude and phase", "periodogram", "spectrum estimates"},
                          "smoothing periodogram with Daniell weights"};
  std::array<bool, 4> done{};
  draw_step_screen(screen, smoothing, done);
  size = run_step(kStepRows[0], [&] { return transform_series(series, first, last, column); });
  // A size of zero cases is how the transform reports failure.
  if (size.cases == 0) return 1;
  done[0] = true;
  const int k = size.frequencies;
  const std::uint8_t failed = run_step(kStepRows[1], [&] {
    return compute_magnitude_phase(column.re, column.im, column.magnitude, column.phase, k, 0);
  });
  if (failed != 0) return report_arctan_argument_zero();
  done[1] = true;
  run_step(kStepRows[2], [&] {
    compute_periodogram(column.magnitude, column.periodogram, size);
    return 0;
  });
  done[2] = true;
  if (smoothing_entry_loop(screen, smoothing, size.padded, done) != 0) return 1;
  run_step(kStepRows[3], [&] {
    compute_spectrum_estimates(column.periodogram, column.spectrum, column.work, k, smoothing);
    return 0;
  });
  scale = direct_frequency_scale(size.padded);
  return 0;
}

// Both columns must already hold direct analyses of the same cases, since their transforms and
// their smoothed spectra are read here. Unlike the direct analysis, smoothing comes before
// magnitude and phase, which are therefore those of the smoothed real and imaginary parts.
int analyse_cross_spectrum(FourierResults& results, SmoothingSpec& smoothing, const SpectrumSize& size,
                           FrequencyScale& scale) {
  const StepScreen screen{"cross spectrum of two series",
                          "",
                          {"real and imaginary parts", "spectrum estimates", "magnitude and phase", ""},
                          "smoothing both parts of two series"};
  std::array<bool, 4> done{};
  draw_step_screen(screen, smoothing, done);
  put(kCaptionRow + 1, kStepColumn + 35, "with Daniell weights");
  const int k = size.frequencies;
  run_step(kStepRows[0], [&] {
    compute_cross_periodogram(results.x, results.y, results.xy, size);
    return 0;
  });
  done[0] = true;
  if (smoothing.mode != DaniellMode::off) put(kCaptionRow + 1, kStepColumn + 35, "with Daniell weights");
  if (smoothing_entry_loop(screen, smoothing, size.padded, done) != 0) return 1;
  run_step(kStepRows[1], [&] {
    smooth_cross_spectrum(results.xy, k, smoothing);
    return 0;
  });
  done[1] = true;
  const std::uint8_t failed = run_step(kStepRows[2], [&] {
    return compute_magnitude_phase(results.xy.re, results.xy.im, results.xy.magnitude, results.xy.phase, k, 0);
  });
  if (failed != 0) return report_arctan_argument_zero();
  // Sets the smoothed cross magnitude against the smoothed spectra of X and Y, so it has to follow
  // all three smoothings.
  compute_coherency(results.xy.magnitude, results.x.spectrum, results.y.spectrum, results.xy.spectrum, k);
  scale = cross_frequency_scale(k);
  return 0;
}

// Returns 0 when the results can be shown and 1 when the job failed or was escaped. Codes other
// than 1, 2 and -2 go to the inverse job.
int run_fourier_job(SmoothingSpec& smoothing, int job_code, int) {
  FourierState& state = fourier_state();
  const SeriesDescriptor& d = series_descriptor();
  SeriesStore& s = series_store();
  if (job_code == 2 || job_code == -2) {
    const bool x = job_code == 2;
    return analyse_series_spectrum(x ? s.x() : s.y(), x ? d.x_first : d.y_first, x ? d.x_last : d.y_last,
                                   x ? d.x_name : d.y_name, x ? state.results.x : state.results.y, smoothing,
                                   state.size, state.scale) != 0
               ? 1
               : 0;
  }
  if (job_code == 1) {
    // The cases common to both series: X over 1 to 100 and Y over 21 to 120 give start 21, length
    // 80 and end 100. Without an overlap the length falls below 1 and the job ends.
    const int start = std::max(d.x_first, d.y_first);
    const int length = std::min(d.x_last - start, d.y_last - start) + 1;
    if (length < 1) return 1;
    const int end = start + length - 1;
    // Both analyses run over the same range, so the size left by the second also holds for the
    // first and for the cross spectrum. All three stages share one smoothing record, so manual
    // values given for X are offered again for Y and for the cross spectrum.
    if (analyse_series_spectrum(s.x(), start, end, d.x_name, state.results.x, smoothing, state.size, state.scale) != 0)
      return 1;
    if (analyse_series_spectrum(s.y(), start, end, d.y_name, state.results.y, smoothing, state.size, state.scale) != 0)
      return 1;
    return analyse_cross_spectrum(state.results, smoothing, state.size, state.scale) != 0 ? 1 : 0;
  }
  return run_inverse_job(job_code) ? 0 : 1;
}

// The job is forgotten on each entry, while the smoothing in the state is kept. Every pass of the
// loop redraws the whole screen before reading a key, so text that must outlast a key is held in
// the two strings. Escape is the only way out.
int run_fourier_analysis() {
  FourierState& state = fourier_state();
  state.job = {};
  std::string set_up_line;
  std::string notice;  // what the last inverse job did, until the next key
  for (;;) {
    draw_fourier_screen(state);
    if (state.job.code != 0) put(kSetUpRow, 5, set_up_line);
    if (!notice.empty()) put(kSetUpRow + 2, 5, notice);
    notice.clear();
    draw_fourier_keys(state.job.code != 0);
    std::uint8_t key = 0;
    const int kind = read_key_code(key);
    if (kind == 2) return 1;
    if (kind == 1) continue;
    const char c = static_cast<char>(key | 0x20);
    if (c == 'd') {
      // Steps through the modes in a ring: 1 gives 2, 2 gives 3 and 3 gives 1.
      state.smoothing.mode = static_cast<DaniellMode>(static_cast<int>(state.smoothing.mode) % 3 + 1);
      continue;
    }
    if (key == key_code::kSpace) {
      state.job = {};
      continue;
    }
    if (c == 'o' || c == 't' || c == 'i') {
      FourierJob job;
      draw_fourier_keys(false);
      // A refused or escaped set-up leaves the former job and its line in force, ready to be
      // executed.
      if (set_up_job(c, job)) {
        state.job = job;
        // Columns 5 to 78 of the row, put back at column 5 on each redraw; the frame's edges stay
        // out of the text.
        set_up_line = screen_row_text(kSetUpRow).substr(4, 74);
      }
      continue;
    }
    if (key != key_code::kEnter || state.job.code == 0) continue;
    const int code = state.job.code;
    const bool inverse = code == 3 || code == -3;
    if (run_fourier_job(state.smoothing, code, 0) != 0) {
      // The other jobs stay set up after a failure, so Enter runs them again; the inverse has to
      // be chosen anew.
      if (inverse) state.job = {};
      continue;
    }
    if (inverse) notice = "now: VAR.X = " + series_descriptor().x_name.str() + " , VAR.Y - deleted";
    show_fourier_results(code);
    // The finished inverse job has removed Y and replaced X, so its code no longer fits the
    // series.
    if (inverse) state.job = {};
  }
}

}  // namespace qta
