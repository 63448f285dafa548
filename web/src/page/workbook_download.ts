// "Download workbook": the session's runs in one results workbook, as the
// desktop saves them. Each run carries its block as the core lays it out
// (report.workbook: where each table stands, which cells are headings), so
// the page keeps no layout of its own; it only puts the kept runs' cells
// into the sheet and writes the .xlsx (write-excel-file, loaded on the first
// download).
import type { WorkbookCell } from '../core/corvane-core';
import type { StoredRun } from './stored_run';
import { download } from './svg_plot';
import type { Cell, Feature, SheetData } from 'write-excel-file/browser';

export const WORKBOOK_TYPE = 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet';

/** What goes into the workbook: the file and sheet names, the cells, and the runs that have no block. */
export interface SessionWorkbook {
  file: string;
  sheet: string;
  cells: WorkbookCell[];
  /** Run numbers of runs kept by an earlier page, which kept no block. */
  without: number[];
}

// The kept runs' blocks, oldest first (a later cell at the same place
// replaces an earlier one, as the desktop's workbook does when it is
// extended); named as the desktop names the workbook of the last run's
// simulation name. Null when no run has a block.
export function sessionWorkbook(runs: readonly StoredRun[]): SessionWorkbook | null {
  const blocks = runs.filter((r) => r.report.workbook).map((r) => r.report.workbook!);
  if (!blocks.length) return null;
  const last = blocks[blocks.length - 1];
  return {
    file: last.file,
    sheet: last.sheet,
    cells: blocks.flatMap((b) => b.cells),
    without: runs.filter((r) => !r.report.workbook).map((r) => r.report.run),
  };
}

// The cells as the sheet's rows; every place without a cell left empty.
export function sheetRows(cells: readonly WorkbookCell[]): SheetData {
  const rows: Cell[][] = [];
  for (const c of cells) {
    const row = (rows[c.row] ??= []);
    row[c.col] = c.heading ? { value: c.value, fontWeight: 'bold', borderStyle: 'thin' } : { value: c.value };
  }
  // Holes become empty places: the writer reads every row and every cell.
  return Array.from(rows, (row) => Array.from(row ?? [], (cell) => cell ?? null));
}

// The sheet's used range ("A1:AB30"), which the writer leaves out and
// spreadsheet programs read to size the sheet before its rows.
function dimension(cells: readonly WorkbookCell[]): Feature<File | Blob | ArrayBuffer> {
  const letters = (col: number): string => (col < 26 ? '' : letters(Math.floor(col / 26) - 1)) + String.fromCharCode(65 + (col % 26));
  const rows = cells.map((c) => c.row), cols = cells.map((c) => c.col);
  const from = `${letters(Math.min(...cols))}${Math.min(...rows) + 1}`, to = `${letters(Math.max(...cols))}${Math.max(...rows) + 1}`;
  const ref = from === to ? from : `${from}:${to}`;
  return {
    files: {
      transform: {
        'xl/worksheets/sheet{id}.xml': {
          // Its place is before the sheet's views, format, columns and rows.
          transform: (xml) => (xml.includes('<dimension') ? xml : xml.replace(/<(sheetViews|sheetFormatPr|cols|sheetData)[ >/]/, (tag) => `<dimension ref="${ref}"/>${tag}`)),
        },
      },
    },
  };
}

export async function workbookBlob(book: SessionWorkbook): Promise<Blob> {
  const { default: writeExcelFile } = await import('write-excel-file/browser');
  const blob = await writeExcelFile(sheetRows(book.cells), { sheet: book.sheet }, { features: [dimension(book.cells)] }).toBlob();
  return blob.type ? blob : new Blob([blob], { type: WORKBOOK_TYPE });
}

// The button beside the runs list; `tell` shows what the page has to say
// (no run to write, runs left out, a workbook that could not be written).
export class WorkbookDownload {
  readonly element: HTMLButtonElement;

  constructor(private readonly runs: () => readonly StoredRun[], private readonly tell: (message: string) => void) {
    this.element = document.createElement('button');
    this.element.type = 'button';
    this.element.className = 'workbook';
    this.element.textContent = 'Download workbook';
    this.element.addEventListener('click', () => void this.save());
    this.update();
  }

  // Enabled while the session has runs.
  update(): void {
    this.element.disabled = this.runs().length === 0;
  }

  async save(): Promise<void> {
    const book = sessionWorkbook(this.runs());
    if (!book) {
      this.tell('No run of this session has a workbook block: the runs were kept by an earlier version of the page.');
      return;
    }
    try {
      download(book.file, await workbookBlob(book));
    } catch (e) {
      this.tell(`The workbook could not be written: ${e instanceof Error ? e.message : e}`);
      return;
    }
    if (book.without.length)
      this.tell(`The workbook leaves out run${book.without.length > 1 ? 's' : ''} #${book.without.join(', #')}: kept by an earlier version of the page, without a workbook block.`);
  }
}
