// The Corvane core as a WebAssembly module: the contract between the module
// (built from web/core/bindings.cpp, the same core sources as the desktop
// program) and the page.
//
// Built files: web/src/core/generated/corvane-core.mjs and corvane-core.wasm
// (git-ignored; `cmake --build build-wasm --target corvane_core_wasm`, see
// web/core/README.md). Import the factory, await the module once, then call
// it synchronously (in a Web Worker: a run blocks its thread):
//
//   import createCorvaneCore from './generated/corvane-core.mjs';
//   const core: CorvaneCore = await createCorvaneCore();
//
// The build also writes generated/corvane-core.d.mts, which re-exports
// these declarations, so TypeScript types the import above.
//
// Every text below (captions, units, refusal and correction messages,
// column-diagram texts, CSV) comes from the core; the page keeps no copy.
// Every number is a plain JS number; series are Float64Array copies owned by
// JS (they stay valid after later calls).
//
// Changes to this contract are made in the same commit as the module's and
// raise its version. Contract version 15 (v5: RunReport.limitPassed; run()
// and checkSettings() refuse a value outside the window's bounds; a call from
// inside a run's progress callback that would run or change the session is
// an Error. v6: the integration tolerance: RunSettings.tolerance, so a
// report's settings and a session's lastRun carry it, and
// integrationTolerances(). v7: McCabeThiele.trays and idealStages. v8: a
// user's stop is stopReason "stopped by the user" (was "cancelled");
// InputSpec.help, helpTexts() and stopKeys(). v9: RunReport.workbook, the
// run's block of the results workbook; the simulated time's captionLine
// shows its bounds; McCabeThiele.trays.names. v10: figureDescription(),
// stageColours(), runColours() and defaultOverlayStages(): what the result
// figures show, as the window's figures draw it. v11: RunRequest.stepTest
// and RunReport.stepTest, RunReport.loopScores, stepInputs(), simcSettings().
// v12: sessions are objects the page makes, core.Session; the calls on the
// module itself are made in the module's own one; pageCaptions(). v13: the
// column with a reflux drum, a reboiler sump and their controllers from the
// page: RunSettings.model and closedLoop, controlTable(), checkEvents(),
// RunReport.control, the closed-loop series (SeriesInfo.closedLoop) and
// SessionState.closedLoopEnd). v14:
// settings, reports and the session's state in the run codec's names, the
// batch program's own: a run's settings under its run keys ("sim-mode",
// "feed-flow", "intervene-at", "after-reflux"; the system and modes by their
// keys or texts), a report's end values as its JSON summary names them
// ("run", "t_last", "stop_reason"; step_test, loop_scores,
// closed_loop_end), choiceKeys(); checkSettings() takes one map). v15:
// FigureDescription.control, the Control figure's panels; RunReport.control
// from it, its curves' colours "#RRGGBB"; FigureDescription.diagram's
// traysColour and idealStagesColour.

/** "Lab Simulation" | "Design Simulation", the window's texts. */
export type SimMode = 'Lab Simulation' | 'Design Simulation';
/** The window's operation modes. */
export type OperationMode = 'Startup' | 'Transient' | 'Transient from Default';

/** The column models' keys, as corvane-batch's --model takes them. */
export type ColumnModelKey = 'as-built' | 'closed-loop';
/** What the top and the bottom of the closed-loop column set, and what its temperature loop moves (corvane-batch's keys). */
export type TopKey = 'reflux-ratio' | 'reflux-flow' | 'distillate-flow';
export type BottomKey = 'reboiler-power' | 'bottoms-flow';
export type HandleKey = 'duty' | 'reflux';
/** The control panel's numeric inputs: corvane-batch's run keys. */
export type ControlKey =
  | 'reflux-flow' | 'distillate-flow' | 'bottoms-flow'
  | 'drum-set-point' | 'drum-gain' | 'drum-reset'
  | 'sump-set-point' | 'sump-gain' | 'sump-reset'
  | 'temperature-stage' | 'temperature-set-point' | 'temperature-gain' | 'temperature-reset' | 'temperature-lag';

/** The choices of the closed-loop column: what the top and bottom set, the temperature loop on and what it moves. */
export interface ControlChoices {
  top?: TopKey;
  bottom?: BottomKey;
  temperatureLoop?: boolean;
  temperatureOn?: HandleKey;
}

/** The settings of a run of the closed-loop column (RunSettings.closedLoop). */
export interface ClosedLoopSettings extends ControlChoices {
  /**
   * The values set, by run key; an input left out takes its default (a gain
   * the default of what its loop moves, the temperature set point the
   * stage's temperature at the start of the run).
   */
  values?: Partial<Record<ControlKey, number>>;
  /** The timed events as corvane-batch's --events reads them ("60 reflux-ratio 3.5; 600 drum set-point 6"). */
  events?: string;
}

/** One choice of a list: the key a run takes and the text the window shows. */
export interface KeyedChoice<K extends string = string> {
  key: K;
  text: string;
}

/** The control panel as the window shows it, for a stage count and configuration. */
export interface ControlTable {
  /** "Column Model" and its choices ("As built", "With drum, sump and controllers"). */
  modelCaption: string;
  models: KeyedChoice<ColumnModelKey>[];
  /** The panel's group titles: "Configuration", "Drum Level Loop", "Sump Level Loop", "Temperature Loop", "Events". */
  groups: string[];
  topCaption: string;
  tops: KeyedChoice<TopKey>[];
  bottomCaption: string;
  bottoms: KeyedChoice<BottomKey>[];
  /** The temperature loop's check button ("On"), its handle's list ("Moves") and "Set Point at the\nStart Temperature". */
  temperatureLoopCaption: string;
  handleCaption: string;
  handles: KeyedChoice<HandleKey>[];
  atStartCaption: string;
  /** The events entry's caption and the example it shows while empty. */
  eventsCaption: string;
  eventsExample: string;
  /** The numeric inputs in the window's order; the temperature stage's bounds are 0 .. stages. */
  inputs: ControlInputSpec[];
}

/** A control panel input: an InputSpec (its help is its caption line named with its group) and its group. */
export interface ControlInputSpec extends Omit<InputSpec, 'key'> {
  key: ControlKey;
  /** An index into ControlTable.groups. */
  group: number;
}

/** The check of an events text: its fault while typing, the refusal a run would give, the events as the core writes them. */
export interface EventsCheck {
  ok: boolean;
  message: string;
  refusal: string;
  text?: string;
}

/** The fourth figure of a closed-loop run, "Control": three panels of curves, each curve's values a series of the report. */
export interface ControlFigure {
  title: string;
  panels: {
    title: string;
    xLabel: string;
    yLabel: string;
    /** The right axis' label ("Duty (kW)"), or "" for none. */
    rightLabel: string;
    curves: {
      name: string;
      /** The report's series (SeriesInfo.name) holding the values. */
      series: string;
      dashed: boolean;
      /** "#RRGGBB". */
      colour: string;
      rightAxis: boolean;
    }[];
  }[];
}

/** The integration tolerance's keys, as corvane-batch's --tolerance takes them. */
export type ToleranceKey = 'precise' | 'specified';

/** One integration tolerance as the window offers it. */
export interface ToleranceChoice {
  key: ToleranceKey;
  /** The window's text: "Precise", "As specified". */
  text: string;
  /** As a run's information shows it: "Integration tolerance: Precise". */
  line: string;
}

/** The run keys, as corvane-batch names them (its options without dashes). */
export type InputKey =
  | 'feed-flow'
  | 'zf'
  | 'feed-temp'
  | 'feed-tray'
  | 'reboiler-power'
  | 'reflux'
  | 'reboiler-eff'
  | 'stages'
  | 'time';

/** The intervention panel's inputs: the after-values and the time. */
export type InterventionKey =
  | 'after-feed-flow'
  | 'after-zf'
  | 'after-feed-temp'
  | 'after-reboiler-power'
  | 'after-reflux'
  | 'after-reboiler-eff'
  | 'intervene-at';

export interface SystemInfo {
  /** The name the window's system list shows and a run takes: "Ethanol - Water" ... */
  name: string;
  /** The batch program's short id: "ethanol-water" | "methanol-isopropanol". */
  id: string;
  /** The more volatile (light) component as the window names it (the core's MVC): "EtOH", "MeOH". */
  lightComponent: string;
  /** The system's default operating point, as the window loads it on a change of system. */
  defaults: OperatingDefaults;
}

/** A system's default of every run input but the simulated time, by the input's run key. */
export type OperatingDefaults = Record<Exclude<InputKey, 'time'>, number>;

/** One numeric input of the page, as the window shows it. */
export interface InputSpec {
  key: InputKey | InterventionKey;
  /** The caption without bounds, exactly the window's: "Feed Flow Rate", "Feed Ethanol mole fraction". */
  caption: string;
  /** The unit as the caption appends it after the bounds, with its leading blank if any: " L/h", "°C", "" */
  unitSuffix: string;
  /** The unit alone ("L/h", "°C", "kW", "%", "min", "s", ""), for tooltips and charts. */
  unit: string;
  /** Whether the window's caption shows the bounds (every input but the simulated time). */
  showBounds: boolean;
  /**
   * The page's caption line, with the bounds in force: the window's
   * ("Feed Flow Rate (15-100 L/h)"), and for the simulated time, whose
   * window caption shows none, "Simulation Time (1-25 min)".
   */
  captionLine: string;
  min: number;
  max: number;
  /**
   * The system's default as the window loads it on a change of system (the
   * intervention panel's: as the panel opens); the page's very first values
   * are startSettings().
   */
  defaultValue: number;
  /** The bounds and default as the input writes them ("15", "0.5", "45"). */
  minText: string;
  maxText: string;
  defaultText: string;
  /** Whole-number input (stages, feed tray): the run takes the whole part. */
  whole: boolean;
  /** The window's tooltip of the input: what it is, its unit and the range in force ("...\nUnit: L/h. Range now: 15-100."). */
  help: string;
}

/** The help of the page's choices and controls, the window's tooltips. */
export interface HelpTexts {
  /** Each mode's help by the mode's text. */
  simModes: Record<SimMode, string>;
  operationModes: Record<OperationMode, string>;
  /** The system choice, "Restore Settings", "Intervention Options" and the simulation file name. */
  system: string;
  restore: string;
  intervention: string;
  simulationName: string;
  /** The abbreviations of the figures and tables and what they mean, in the order they show them. */
  abbreviations: { term: string; meaning: string }[];
}

/**
 * One end of a time panel's starting y range: a fixed value, or the least
 * (greatest) finite value of a series field over every stage or tray of
 * every run drawn, plus `value`. A range whose ends are not finite or not
 * increasing is widened: a lower end that is not finite is 0, an upper end
 * that is not finite or not above the lower one is the lower end + 1.
 */
export interface RangeEnd {
  kind: 'fixed' | 'least' | 'greatest';
  /** A series field's name (RunReport.series[].name), for least and greatest. */
  field?: string;
  /** The fixed value, or the offset added. */
  value: number;
}

/** One panel of a time figure. Texts may hold FigureDescription.componentMark. */
export interface TimePanelDescription {
  title: string;
  yLabel: string;
  /** Each family draws every stage or tray column of its field; the legend names them label + number ("L3", "tray#3"). */
  families: { field: string; label: string; style: 'solid' | 'dashed' }[];
  yLo: RangeEnd;
  yHi: RangeEnd;
}

/** One panel of the Control figure. yLabel may hold ControlFigureDescription.stageNames.mark. */
export interface ControlPanelDescription {
  title: string;
  yLabel: string;
  /** The duty's axis on the right ("Duty (kW)"); absent: none. */
  rightLabel?: string;
  /**
   * Each curve draws one of a closed-loop run's values: `field` names the
   * column of the run's series file holding them ("MDrum (mol)", "D", ...).
   * Runs drawn together shade a panel's quantities (its distinct colours)
   * from the run's family's dark end to its light end.
   */
  curves: { field: string; label: string; style: 'solid' | 'dashed'; colour: string; axis: 'left' | 'right' }[];
}

/**
 * Figure 4 of a closed-loop run, "Control": the levels, the flows with the
 * duty on the right, then the controlled temperature with the temperature
 * loop on or the drum's and sump's compositions with it off. A value axis
 * spans its curves with room = max(fraction x span, least x max(1, |greatest|))
 * above and below.
 */
export interface ControlFigureDescription {
  number: number;
  name: string;
  levels: ControlPanelDescription;
  flows: ControlPanelDescription;
  temperature: ControlPanelDescription;
  compositions: ControlPanelDescription;
  /** The loop's stage in the temperature label: `reboiler` for the last stage, else trayPrefix + its number ("Tray# 4"). */
  stageNames: { mark: string; reboiler: string; trayPrefix: string };
  room: { fraction: number; least: number };
}

/**
 * What the result figures show, the same description the window's figures
 * draw from. Colours are "#RRGGBB". A run drawn alone takes stageColours(Ns);
 * runs drawn together take runColours(k, shown) (the k-th run's colour
 * family, keeping the panels' line styles, one legend entry per run) and
 * show defaultOverlayStages(Ns) at first.
 */
export interface FigureDescription {
  /** Stands for the more volatile component's name (SystemInfo's MVC) in titles and labels: "{mvc}". */
  componentMark: string;
  /** "Time (s)", every time panel's x axis. */
  timeAxisLabel: string;
  /** Figure 1 (name "Flows_Compositions_Holdups") and 2 ("Heights_Pressures_Temperatures"), three panels each. */
  timeFigures: { number: number; name: string; panels: TimePanelDescription[] }[];
  /** Figure 3: the title (after an intervention run its own), the axis labels and the five lines in drawing order. */
  diagram: {
    title: string; titleAfterIntervention: string; xLabel: string; yLabel: string; lines: { name: string; colour: string }[];
    /** The end state's trays and the staircase of ideal stages, drawn on request ("Show trays"). */
    traysColour: string; idealStagesColour: string;
  };
  /** Figure 4, of a closed-loop run. */
  control: ControlFigureDescription;
  colours: {
    /** Stages 1..8 of a column drawn with legends. */
    series: string[];
    /** Stages from 9 on, in order, again from the start after the last. */
    cycle: string[];
    /** From `from` stages on (11) every stage takes the scale's colour and the legends give way to a colour bar; the scale runs from stops[0] (stage 1) to `end` (0.85) of the stops (the last stage). */
    stageScale: { from: number; stops: string[]; end: number };
  };
  /** Runs drawn together: the colour families in the order runs take them; up to allStagesUpTo stages every stage is shown at first. */
  overlay: { families: { name: string; dark: string; light: string }[]; allStagesUpTo: number };
}

/** The stop keys a page tells apart (RunReport.stop_reason): a run that reached its time, one the user stopped. */
export interface StopKeys {
  end: StopReason;
  user: StopReason;
}

/**
 * The inputs of the simulation page (key order as the window lays them out:
 * feed flow, zF, feed temperature, feed tray, reboiler power, reflux,
 * reboiler efficiency, stages, simulated time) for a simulation mode and
 * system. The feed tray's bounds follow `stages` (2 .. stages-1); defaults
 * are the page's start values for ethanol-water and the system defaults
 * otherwise.
 */
export interface InputTable {
  /** The simulation mode and system as given. */
  simMode: string;
  system: string;
  inputs: InputSpec[];
  /** The intervention panel's inputs (its captions differ a little from the page's, as in the window), the time last: 10 .. 60·time s. */
  intervention: InputSpec[];
}

/** The window's check of an input's text while typing (nothing is changed). */
export interface InputCheck {
  ok: boolean;
  /** The number read (0 for an empty text, as the window), when readable. */
  value?: number;
  /** The red error line: "" when ok, "Invalid Number", or "Range: 15-100". */
  message: string;
}

/**
 * The settings of one run under the run keys of corvane-batch and of
 * settings files (RunKeys of the run codec). Missing members take the page's
 * start values (the system's defaults for another system); the
 * intervention's keys make a run with an intervention ("intervene-at", s,
 * 10 .. 60·time; its after-values not given are the system's defaults).
 */
export interface RunSettings {
  name?: string;            // simulation name, default "Data"
  /** A system's key ("ethanol-water") or name. */
  system?: string;
  /** "lab" | "design", or the mode's text. */
  'sim-mode'?: string;
  /** "startup" | "transient" | "transient-from-default", or the mode's text. */
  mode?: string;
  'feed-flow'?: number;     // L/h
  zf?: number;
  'feed-temp'?: number;     // degC
  'feed-tray'?: number;
  reflux?: number;
  stages?: number;
  time?: number;            // simulated time, min
  'reboiler-power'?: number; // kW
  'reboiler-eff'?: number;  // %
  tolerance?: ToleranceKey;
  'intervene-at'?: number;
  'after-feed-flow'?: number;
  'after-zf'?: number;
  'after-feed-temp'?: number;
  'after-reflux'?: number;
  'after-reboiler-power'?: number;
  'after-reboiler-eff'?: number;
  /** Which column the run simulates ("as-built" when left out). */
  model?: ColumnModelKey;
  /** The closed-loop column's settings (read when model is "closed-loop"). */
  closedLoop?: ClosedLoopSettings;
}

/** The settings of a run as a report or the session hands them back: every key, the choices by their keys. */
export type RunSettingsKeys = Required<Omit<RunSettings, InterventionKey>> & Partial<Pick<RunSettings, InterventionKey>>;

export interface RunRequest {
  /** The run's settings, an intervention's keys among them. */
  settings: RunSettings;
  /**
   * Called with the simulated time reached (s), at most about once per
   * simulated second; returning false stops the integration there, like the
   * window's Stop (the run is then reported with what it has,
   * stop_reason "stopped by the user", stopKeys().user).
   */
  progress?: (t: number) => boolean | void;
  /** Stop the run (as by the progress callback's false) once this simulated time, s, is reached. */
  endTime?: number;
  /**
   * Set: a step test. The step is added to the run (on the built-in column
   * as an intervention with every other operating value kept, so the request
   * has no intervention of its own) and the report's stepTest fits the
   * output's response.
   */
  stepTest?: StepTestRequest;
}

/** The inputs a step test steps, as corvane-batch's --step-test takes them. */
export type StepInputKey =
  | 'feed-flow' | 'zf' | 'feed-temp' | 'reflux' | 'reboiler-power' | 'reboiler-eff'
  | 'reflux-flow' | 'distillate-flow' | 'bottoms-flow';

export interface StepTestRequest {
  input: StepInputKey;
  /** Added to the input's value, in the input's unit. */
  size: number;
  /** The step's time, s. */
  at: number;
  /** xD, xB, D, B, T<stage>, x<stage>, L<stage>, V<stage> (or a closed-loop series column). */
  output: string;
  /** tauc of the PI settings, s; the rule's default (the dead time, or a third of the time constant) when left out. */
  closedLoopTimeConstant?: number;
}

/** A first-order-plus-dead-time model: gain (output per unit of input), time constant and dead time (s). */
export interface FopdtModel {
  gain: number;
  timeConstant: number;
  deadTime: number;
}

/** PI settings by the SIMC rule: Kc (input per unit of output, the process gain's sign) and tauI, s. */
export interface SimcSettings {
  closedLoopTimeConstant: number;
  gain: number;
  resetTime: number;
}

/** The fitted step test of a run, or why there is none (the run ended before the step, the fit failed). */
export type StepTestReport =
  | { input: StepInputKey; output: string; fault: string }
  | {
      input: StepInputKey;
      output: string;
      fault?: undefined;
      /** The step as the run made it (its time and size may have been held by the inputs' bounds), and the value before. */
      at: number;
      size: number;
      before: number;
      model: FopdtModel;
      /** The output before the step, as fitted. */
      y0: number;
      /** Root mean square of fitted minus response, and that over the fitted change |K du|. */
      residualRms: number;
      residualRelative: number;
      points: number;
      /** s, the first point fitted (a little before the step). */
      firstTime: number;
      /** The output's value at every time of the report's t; the model's from firstTime on (NaN before). */
      response: Float64Array;
      fitted: Float64Array;
      simc: SimcSettings;
      /** The closed-loop column's temperature loop settings from this test ("use these settings"), or why it cannot take them. */
      temperatureLoop: { handle: string; stage: number; gain: number; resetTime: number } | { fault: string };
    };

/** A closed-loop run's loop scored after its first set-point or input event. */
export interface LoopScore {
  loop: string;
  kind: 'set point' | 'disturbance';
  eventTime: number;
  iae: number;
  ise: number;
  peakDeviation: number;
  peakTime: number;
  overshootPercent: number | null;
  riseTime: number | null;
  /** s after the event, within 2 % */
  settlingTime: number | null;
}

/** A run the core refuses: the window's two-line message for its information line. */
export interface RefusedRun {
  refused: true;
  /** e.g. "Feed Tray 9 Does Not Fit 7 Stages!\n Please Change Feed Tray (2-6) or Number of Stages!" */
  message: string;
  /** The core's own rule text, for a log. */
  detail: string;
}

export interface SeriesInfo {
  /** Quantity name as the series file writes it: "x", "y", "T", "P", "L", "V", "M", "hcl", "hFe", "EmV", "phiE", "D", "B". */
  name: string;
  /** Unit ("mol/s", "mm", "degC", ...), "" for a fraction or ratio. */
  unit: string;
  /** "stages" (1..Ns, reboiler last), "trays" (1..Ns-1) or "scalar". */
  extent: 'stages' | 'trays' | 'scalar';
  /** One Float64Array per stage or tray (index 0 = stage 1), or one for a scalar; each of length t.length. */
  values: Float64Array[];
  /**
   * A closed-loop column of the series file ("MDrum (mol)", "temperature
   * output (kW)"), after the built-in fields; its name is the file's column
   * name and its unit "".
   */
  closedLoop?: true;
}

export interface McCabeThiele {
  xD: number;
  xB: number;
  zF: number;
  q: number;
  /** The intersection of the rectifying line and the q-line: [x, y]. */
  xint: [number, number];
  /** True for an intervention run (the window's title then reads "McCabe-Thiele Diagram (after Intervention)"). */
  after_intervention: boolean;
  /**
   * The lines the window's figure draws, in its drawing order: "q-line",
   * "diagonal", "equilibrium curve" (x = 0, 0.01 .. 1 at 760 mmHg),
   * "stripping operating line", "rectifying operating line".
   */
  lines: { name: string; x: Float64Array; y: Float64Array }[];
  /** The end state's trays: x and y of stages 1..Ns at the last kept second (drawn on request, "Show trays"). */
  trays: { name: 'trays'; x: Float64Array; y: Float64Array; /** Each point's name, as the window's tooltip names it: "Tray 1" .. "Tray 7 (Reboiler)". */ names: string[] };
  /** The staircase of ideal stages stepped off from (xD, xD) between the equilibrium curve and the operating lines, its corners in order. */
  ideal_stages: { name: 'ideal stages'; x: Float64Array; y: Float64Array };
}

export interface DiagramText {
  tag: string;
  text: string;
  /** Centre of the text in the 370 × 460 picture's pixels. */
  x: number;
  y: number;
  /** Output (purple italic) or input (blue). */
  output: boolean;
}

/**
 * A run's report: its end values as corvane-batch's JSON summary names them
 * (the run codec's report map), its settings under the run keys, and what
 * the page draws and shows besides.
 */
export interface RunReport {
  refused: false;
  run: number;
  /** The system's name and the modes' texts, as the summary writes them. */
  system: string;
  mode: OperationMode;
  sim_mode: SimMode;
  stages: number;
  tolerance: ToleranceKey;
  /** Last simulated time, s. */
  t_last: number;
  /** Feed molar flow, mol/s, and the feed bubble point, degC. */
  F: number;
  xD: number;
  D: number;       // mol/s
  xB: number;
  B: number;       // mol/s
  TFs: number;
  q: number;
  xint: [number, number];
  /** "Yes" | "None"; an intervention run's second warning too, its time asked for and its actual start, s. */
  warning: string;
  warning_2?: string;
  t_intervention?: number;
  t_intervention_actual?: number;
  /** Computation time, s, and the right-hand side's evaluations. */
  runtime_s: number;
  rhs_evaluations: number;
  /** Why the run ended before its time, named from the column; "end" when it did not. */
  stop_reason: StopReason;
  /** The stop's whole text with its time and a hint ("Stopped at 8.0 s: …. Try: …."); "" for "end". */
  stop_detail: string;
  /**
   * The first kept second beyond one of the column's operating limits when the
   * run went on past it (its stop key, time, tray and the warning's words:
   * "trays flooded from 42 s: tray 3's froth is 0.008 % liquid, 66.8 m high"); absent when none was.
   */
  limit_passed?: { limit: StopReason; t: number; tray: number; warning: string };
  continuation_solves: number;
  continuation_rescues: number;
  /** The end state of every stage and tray, as the summary lists them. */
  trays: Record<string, number>[];
  hydraulics: Record<string, number>[];
  settings: RunSettingsKeys;
  intervention?: {
    /** Row of t where the first phase ended. */
    phase1_last_row: number;
    phase1_stop_reason: StopReason;
  };
  /** Warning lines as the window shows them. */
  warning_lines: string[];
  /** The information line: "Run #1  Simulation Time: 600s  Runtime: 0s". */
  info: string;
  /** Output times, s. */
  t: Float64Array;
  series: SeriesInfo[];
  mccabe_thiele: McCabeThiele;
  /** The column picture's texts at the end of the run. */
  diagram_texts: DiagramText[];
  /**
   * The replay's texts, one list per row of t (the core's diagram_texts_at):
   * that second's products and, for an intervention run, the feed, reflux and
   * reboiler values in force then. The last equals diagram_texts.
   */
  replay_texts: DiagramText[][];
  /** An intervention run's "Intervention Time: 120s" line (also warning_lines[2]). */
  intervention_line?: string;
  /** The result tables as the console prints them. */
  tables_text: string;
  /** A closed-loop run's fourth figure. */
  control?: ControlFigure;
  /** A step test's fit (a run asked with RunRequest.stepTest). */
  step_test?: StepTestReport;
  /** The loops' scores of a closed-loop run after its first event; empty for the built-in column (absent in runs kept before v11). */
  loop_scores?: LoopScore[];
  /** The run's block of the results workbook, as the desktop writes it (absent in runs kept by an earlier page). */
  workbook?: WorkbookBlock;
}

/** One cell of the results workbook: 0-based row and column; a heading is bold with a thin border on all sides. */
export interface WorkbookCell {
  row: number;
  col: number;
  /** A number or a text; an empty text is a blank cell (which still carries its format). */
  value: number | string;
  heading: boolean;
}

/**
 * A run's block of the results workbook (the core's layout: run n's block
 * starts at column 14·(n − 1)), with the sheet it stands in ("Result") and
 * the workbook's file name, as the desktop names it from the simulation name
 * ("Varn_Distillation_Simulation_Data_Results.xlsx").
 */
export interface WorkbookBlock {
  file: string;
  sheet: string;
  cells: WorkbookCell[];
}

export type StopReason =
  | 'end' | 'stopped by the user' | 'reboiler dry' | 'tray dry' | 'vapour beyond trays' | 'vapour quenched'
  | 'composition bound' | 'no flow solution' | 'holdup jump' | 'stalled step' | 'step size'
  | 'reflux drum empty' | 'sump dry';

/**
 * What a run of an operation mode fixes of the page's settings, by what it
 * starts from: a Transient run after a completed run continues the last
 * run's column (system, simMode and stages set); a run from the built-in
 * steady profile has its stage count (stages alone); Startup fixes nothing.
 */
export interface StartFixes {
  /** The system's key and the simulation mode's. */
  system?: string;
  'sim-mode'?: string;
  stages?: number;
}

/** The page's frame titles and captions: "Feed Settings", "Binary Distillation System", "Run Simulation with Intervention", ... */
export interface PageCaptions {
  system: string;
  simMode: string;
  /** The settings frames: "Feed Settings", "Column Settings", "Simulation Settings". */
  frames: { feed: string; column: string; simulation: string };
  operationMode: string;
  /** The check button that opens the intervention panel. */
  intervention: string;
  simulationName: string;
  restore: string;
  run: string;
  /** The run button while the intervention panel is open. */
  interventionRun: string;
  stop: string;
  /** The intervention panel's frames: "Feed Settings after Intervention", "Column Settings after Intervention". */
  afterFrames: { feed: string; column: string };
}

/** What the session keeps from run to run (to keep across a Worker's end or a reload). */
export interface SessionState {
  run_counter: number;
  warnings: { first: boolean; second: boolean };
  /** The stored steady profile a Transient run continues from. */
  steady_profile?: { stages: number; values: number[] };
  /** The last run's settings without its name and simulated time. */
  last_run?: Omit<RunSettingsKeys, 'name' | 'time'>;
  /** The end of the last run when it was a closed-loop run (a Transient run continues its drum, sump and loops). */
  closed_loop_end?: { state: number[]; inputs: { R: number; Lo: number; D: number; B: number; Qreb: number }; pressures: number[] };
}

/** The module; its checkSettings(), run() and lastSeriesCsv() are those of the module's own session (a Session made at the first call that needs it). */
export interface CorvaneCore extends Pick<Session, 'checkSettings' | 'run' | 'lastSeriesCsv'> {
  /** The systems, in the window's list order. */
  systems(): SystemInfo[];
  /** The simulation modes, in the window's order. */
  simModes(): SimMode[];
  /** The operation modes, in the window's order. */
  operationModes(): OperationMode[];
  /** The modes' keys ("lab", "transient-from-default") beside the texts shown, in the window's order: links name a mode by its key. */
  choiceKeys(): { simModes: { key: string; text: SimMode }[]; operationModes: { key: string; text: OperationMode }[] };
  /** The integration tolerances in the window's menu order, and the setting's caption ("Integration tolerance"). */
  integrationTolerances(): { caption: string; choices: ToleranceChoice[] };
  /** The inputs' captions, bounds and defaults (the mode and system by their keys or texts); `stages` bounds the feed tray, `time` (min) the intervention time. */
  inputTable(simMode: string, system: string, stages: number, time: number): InputTable;
  /** The page's opening values (the window's start values: ethanol-water, Lab, Startup). */
  startSettings(): RunSettingsKeys;
  /** What a run of `mode` fixes after the session `session` (undefined before any run). */
  startFixes(mode: OperationMode, session: SessionState | undefined): StartFixes;
  /** The window's check of an input's text while typing, against the input's bounds. */
  checkInput(text: string, input: InputSpec | ControlInputSpec): InputCheck;
  /**
   * The window's correction when an input is left (or read by a run):
   * unreadable or empty → its defaultText, below → minText, above → maxText;
   * otherwise the text as it is.
   */
  correctInput(text: string, input: InputSpec | ControlInputSpec): string;

  /** The control panel of the closed-loop column for `stages` stages and the configuration chosen. */
  controlTable(stages: number, choices?: ControlChoices): ControlTable;
  /** The core's reading of an events text. */
  checkEvents(text: string): EventsCheck;

  /** The check of "Enter Simulation File Name", the window's messages ("Use only (A-Z), (0-9), (-), (_)", ...). */
  checkName(text: string): InputCheck;
  /**
   * The page's lines before a run: the information line ("Run #1  Simulation
   * Time: 0s  Runtime: 0s") and the warning lines ("Warning: None"; with the
   * intervention panel open "Warning 1: None", "Warning 2: None",
   * "Intervention Time: 0s"); the default simulation name and its length limit.
   */
  pageLines(intervention: boolean): { info: string; warnings: string[]; defaultName: string; nameLimit: number };
  /** The titles of the page's frames and the captions of its selectors, check button and buttons, as the window shows them. */
  pageCaptions(): PageCaptions;
  /** The help of the modes and the page's other controls, and the abbreviations (the inputs' own is InputSpec.help). */
  helpTexts(): HelpTexts;
  /** The stop keys the page tells apart. */
  stopKeys(): StopKeys;
  /** What the result figures show (panels, labels, series, y ranges, colours). */
  figureDescription(): FigureDescription;
  /** The colours of stages 1..stages of a run drawn alone, "#RRGGBB". */
  stageColours(stages: number): string[];
  /** The colours of the run drawn k-th (from 0) among others: its legend entry's and its `shown` stages' from the top. */
  runColours(k: number, shown: number): { legend: string; stages: string[] };
  /** The stages shown at first when runs of up to `stages` stages are drawn together, increasing. */
  defaultOverlayStages(stages: number): number[];
  /**
   * What every file of a run is named from, as the desktop names its saved
   * files: "Varn_Distillation_<name>_Run<k>_<mode>_" (the mode as shown; given by its key or text).
   */
  runFileStem(name: string, runNumber: number, mode: string): string;
  /** The end of a run of `minutes` simulated minutes, in seconds from its start. */
  runEndTime(minutes: number): number;

  /** The inputs a step test of a run of these settings steps (without settings: the built-in column's). */
  stepInputs(settings?: RunSettings): StepInputKey[];
  /** The SIMC PI settings of a model for a closed-loop time constant (s; the rule's default when left out). */
  simcSettings(model: FopdtModel, closedLoopTimeConstant?: number): SimcSettings;

  /** The series CSV text of any report's series (e.g. a run kept in IndexedDB), by the same writer. */
  seriesCsv(series: { stages: number; t: Float64Array | number[]; series: SeriesInfo[] }): string;

  /** A new session of runs, which the page owns (and lets go with its delete()). */
  Session: new () => Session;

  /** The module's own session's state(), restore() and reset() (its other calls are checkSettings(), run(), lastSeriesCsv() above). */
  sessionState(): SessionState;
  restoreSession(state: SessionState): void;
  resetSession(): void;
}

/**
 * A session of runs: its counter, stored steady profile and last settings
 * move on run by run as the window's page's do. Sessions are independent of
 * each other; a call from inside a run's progress callback that would run in
 * the same session or change it is an Error.
 */
export interface Session {
  /** Checks a run's settings (and intervention time) in the session's state: null, or the window's refusal message. */
  checkSettings(settings: RunSettings): string | null;

  /**
   * Computes a run in this session (the session's counter, steady profile and
   * last settings move on as the window's do). A refused run returns
   * RefusedRun; a run that fails to compute throws an Error with the core's
   * message ("The run failed: ...").
   */
  run(request: RunRequest): RunReport | RefusedRun;

  /** The series file of the last run of this session: the desktop's series CSV text ("" before a run). */
  lastSeriesCsv(): string;

  /** The session's state, and back. */
  state(): SessionState;
  restore(state: SessionState): void;
  /** A new session in this one: no runs. */
  reset(): void;
  /** Lets the session's memory go; it cannot be used after. */
  delete(): void;
}

export interface CorvaneCoreOptions {
  /** Where to find corvane-core.wasm (emscripten's locateFile). */
  locateFile?: (path: string, prefix: string) => string;
  /** Bytes of the .wasm, when already fetched. */
  wasmBinary?: ArrayBuffer | Uint8Array;
}

declare function createCorvaneCore(options?: CorvaneCoreOptions): Promise<CorvaneCore>;
export default createCorvaneCore;
