// Sorts the rows of a table of class "sortable" by the column whose head is
// clicked: numerically when every filled cell of that column is a number,
// else alphabetically. A second click on the same head reverses the order.
// Only the table body moves; head and foot rows stay where they are.
(function () {
  "use strict";

  var numberPattern = /^[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?$/;

  function cellText(row, column) {
    var cell = row.cells[column];
    if (!cell) return "";
    return (cell.textContent || "").replace(/^\s+|\s+$/g, "");
  }

  function isNumberColumn(keys) {
    var filled = 0;
    for (var i = 0; i < keys.length; i++) {
      if (keys[i].text === "") continue;
      if (!numberPattern.test(keys[i].text)) return false;
      filled++;
    }
    return filled > 0;
  }

  function compareNumbers(a, b) {
    // Empty cells go last in either direction of the sort.
    if (a.text === "" || b.text === "") return (a.text === "") - (b.text === "");
    return parseFloat(a.text) - parseFloat(b.text);
  }

  function compareTexts(a, b) {
    return a.text.localeCompare(b.text);
  }

  function markHead(heads, sortedHead, direction) {
    for (var i = 0; i < heads.length; i++) {
      var mark = heads[i].querySelector("span.sort-mark");
      if (heads[i] === sortedHead) {
        heads[i].setAttribute("data-sorted", direction);
        if (!mark) {
          mark = document.createElement("span");
          mark.className = "sort-mark";
          heads[i].appendChild(mark);
        }
        mark.textContent = direction === "ascending" ? " \u25B2" : " \u25BC";
      } else {
        heads[i].removeAttribute("data-sorted");
        if (mark) mark.parentNode.removeChild(mark);
      }
    }
  }

  function sortTable(table, column, heads) {
    var body = table.tBodies[0];
    if (!body) return;
    var keys = [];
    for (var i = 0; i < body.rows.length; i++) {
      keys.push({ row: body.rows[i], text: cellText(body.rows[i], column), index: i });
    }
    var compare = isNumberColumn(keys) ? compareNumbers : compareTexts;
    var direction = heads[column].getAttribute("data-sorted") === "ascending" ? "descending" : "ascending";
    keys.sort(function (a, b) {
      var order = compare(a, b);
      if (direction === "descending" && !(compare === compareNumbers && (a.text === "" || b.text === ""))) {
        order = -order;
      }
      return order !== 0 ? order : a.index - b.index;
    });
    for (var k = 0; k < keys.length; k++) body.appendChild(keys[k].row);
    markHead(heads, heads[column], direction);
  }

  function makeSortable(table) {
    if (!table.tHead || table.tHead.rows.length === 0) return;
    var headRow = table.tHead.rows[table.tHead.rows.length - 1];
    var heads = headRow.cells;
    for (var column = 0; column < heads.length; column++) {
      (function (column) {
        heads[column].title = "Click to sort";
        heads[column].addEventListener("click", function () {
          sortTable(table, column, heads);
        });
      })(column);
    }
  }

  function init() {
    var tables = document.querySelectorAll("table.sortable");
    for (var i = 0; i < tables.length; i++) makeSortable(tables[i]);
  }

  if (document.readyState === "loading") {
    document.addEventListener("DOMContentLoaded", init);
  } else {
    init();
  }
})();
